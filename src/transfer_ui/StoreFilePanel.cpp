/*
 * A list of one folder's file names that drags files to, and takes drops from, a single partner
 * panel. A left-button press records where it happened, and moving DragDistance away from there
 * starts a move drag. The drag's MIME data carries only a token built from the sending panel's
 * address. A panel accepts only data whose token matches its partner's. On a drop it moves the
 * partner's selected file into its own folder and emits fileDropped, so setPartner must be called
 * on both panels before drags between them work.
 */
#include "transfer_ui/StoreFilePanel.h"

#include "transfer_ui/StoreFiles.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace tarnwick {

namespace {
// The MIME format of the token; a drag without it is ignored by every handler below.
const QString DragFormat = QStringLiteral("application/x-tarnwick-store-file-panel");
} // namespace

StoreFilePanel::StoreFilePanel(QWidget* parent) : QListWidget(parent)
{
    // A drop moves only the partner's first selected item, so one selection keeps the moved file
    // the one the user sees highlighted.
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAcceptDrops(true);
    setDragEnabled(false); // the drag is this panel's own, not the view's item drag
}

StoreFilePanel::~StoreFilePanel() = default;

void StoreFilePanel::reread()
{
    // An empty folder lists nothing, because FolderFileNames returns no names for an empty path;
    // the current selection is lost with the old items.
    clear();
    addItems(FolderFileNames(m_folder));
}

QStringList StoreFilePanel::fileNames() const
{
    QStringList names;
    for (int row = 0; row < count(); ++row)
        names << item(row)->text();
    return names;
}

QString StoreFilePanel::selectedFileName() const
{
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

QByteArray StoreFilePanel::dragToken() const
{
    // The panel's address tells the two panels (and those of another dialog) apart within the program.
    return QByteArray::number(quintptr(this));
}

QMimeData* StoreFilePanel::dragData() const
{
    auto* data = new QMimeData;
    data->setData(DragFormat, dragToken());
    return data;
}

bool StoreFilePanel::comesFromPartner(const QMimeData* data) const
{
    // The token is compared with the partner's, not this panel's, so a drag dropped back onto its
    // own panel is refused, and so is one from a panel of another dialog.
    return m_partner != nullptr && data != nullptr && data->hasFormat(DragFormat) &&
           data->data(DragFormat) == m_partner->dragToken();
}

void StoreFilePanel::mousePressEvent(QMouseEvent* event)
{
    // Only the left button arms a drag; the flag is cleared again on release or once a drag
    // starts.
    if (event->button() == Qt::LeftButton) {
        m_pressPosition = event->position().toPoint();
        m_pressed = true;
    }
    QListWidget::mousePressEvent(event);
}

void StoreFilePanel::mouseMoveEvent(QMouseEvent* event)
{
    // Manhattan distance: a move of 6 pixels right and 4 down adds up to 10 and starts a drag.
    if (m_pressed && (event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - m_pressPosition).manhattanLength() >= DragDistance) {
        m_pressed = false;
        auto* drag = new QDrag(this);
        drag->setMimeData(dragData());
        // exec runs until the drop ends, and the target's dropEvent runs in the meantime; this
        // move is not passed on to the list view.
        drag->exec(Qt::MoveAction);
        return;
    }
    QListWidget::mouseMoveEvent(event);
}

void StoreFilePanel::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressed = false;
    QListWidget::mouseReleaseEvent(event);
}

void StoreFilePanel::dragEnterEvent(QDragEnterEvent* event)
{
    // Without accepting here, no drop is delivered to this panel.
    if (comesFromPartner(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void StoreFilePanel::dragMoveEvent(QDragMoveEvent* event)
{
    if (comesFromPartner(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void StoreFilePanel::dropEvent(QDropEvent* event)
{
    if (!comesFromPartner(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The file is taken from the partner's selection at drop time, not from the drag data.
    const QString name = m_partner->selectedFileName();
    if (name.isEmpty())
        return;
    // The move's result is not checked, so fileDropped is emitted whether or not the file actually
    // moved.
    MoveFileReplacing(m_partner->folder(), name, m_folder);
    Q_EMIT fileDropped();
}

} // namespace tarnwick
