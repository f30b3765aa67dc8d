#pragma once

#include <QListWidget>
#include <QPoint>
#include <QString>
#include <QStringList>

class QMimeData;

namespace tarnwick {

// One of the two file panels of a store list: the names of the files in one folder. Holding the
// mouse button down and moving 10 pixels starts a drag; a panel takes drops only from its partner,
// and a drop moves the file selected in the partner into this panel's folder, replacing a file of
// that name (see StoreFiles.h).
class StoreFilePanel final : public QListWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StoreFilePanel)

public:
    static constexpr int DragDistance = 10;

    explicit StoreFilePanel(QWidget* parent = nullptr);
    ~StoreFilePanel() override;

    void setPartner(StoreFilePanel* partner) { m_partner = partner; }

    // Points the panel at `folder` (empty: no folder) without reading it.
    void setFolder(const QString& folder) { m_folder = folder; }
    const QString& folder() const { return m_folder; }
    // Lists the files of the folder again.
    void reread();
    QStringList fileNames() const;
    // The selected file's name; empty when none is selected.
    QString selectedFileName() const;

    // What a drag from this panel carries: which panel it comes from, nothing of the file.
    QMimeData* dragData() const;

Q_SIGNALS:
    // A drop from the partner moved (or tried to move) a file into this panel's folder.
    void fileDropped();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QByteArray dragToken() const;
    bool comesFromPartner(const QMimeData* data) const;

    StoreFilePanel* m_partner = nullptr;
    QString m_folder;
    QPoint m_pressPosition;
    bool m_pressed = false;
};

} // namespace tarnwick
