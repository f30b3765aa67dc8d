#pragma once

#include "registry/JobCatalog.h"
#include "registry/TransferMode.h"

#include <QHash>
#include <QList>
#include <QWidget>

class QButtonGroup;
class QLineEdit;

namespace tarnwick {

// One job page of the Store Properties dialog, built from the job catalog: the page's name, the
// words "Transmission Options", the four column headers and one row per catalog row of the page
// (caption, "+" where the row has a copy-to row, one choice per offered mode). The row under the
// mouse pointer is highlighted.
class JobPageView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(JobPageView)

public:
    explicit JobPageView(JobPage page, QWidget* parent = nullptr);

    JobPage page() const { return m_page; }
    // The catalog indexes of the page's rows.
    QList<int> catalogRows() const { return m_order; }

    TransferMode choice(int catalogRow) const;
    // A mode the row does not offer chooses None.
    void setChoice(int catalogRow, TransferMode mode);
    // A column header: chooses the mode on every row of the page that offers it, hidden rows too.
    void chooseColumn(TransferMode mode);

    void setRowShown(int catalogRow, bool shown);
    bool isRowShown(int catalogRow) const;

    // The selected price-level field of the Other Setup page; null on the other pages.
    QLineEdit* priceLevelField() const { return m_priceLevelField; }

    static const QColor& HighlightColour();
    // The object name part of a catalog row: its first job code, "ROW" + the index for a row
    // bound to no job.
    static QString rowKey(int catalogRow);

signals:
    void plusClicked(int catalogRow);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row
    {
        QWidget* frame = nullptr;
        QButtonGroup* choices = nullptr;
    };

    void addRow(int catalogRow, QWidget* rows);
    void highlight(QWidget* frame, bool on);

    JobPage m_page;
    QList<int> m_order;
    QHash<int, Row> m_rows;
    QLineEdit* m_priceLevelField = nullptr;
};

} // namespace tarnwick
