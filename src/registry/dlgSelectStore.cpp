/*
 * Shows a modal picker of the store master entries that no station uses yet, and returns the code
 * of the row chosen. The constructor builds the title bar, a three-column list and OK/Cancel, then
 * FormCreate fills the list once. selectStore runs the dialog and returns m_chosen, which okClick
 * sets just before it accepts.
 */
#include "registry/dlgSelectStore.h"

#include "chrome/DialogButtons.h"
#include "chrome/DialogTitleBar.h"
#include "data/dmDatabase.h"
#include "registry/StationActions.h"
#include "registry/StationStore.h"
#include "registry/StoreMaster.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tarnwick {

dlgSelectStore::dlgSelectStore(AppContext& context, QWidget* parent) : QDialog(parent), m_context(context)
{
    setObjectName(QStringLiteral("dlgSelectStore"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("[Tarnwick] - [Select Store]"));
    resize(460, 360);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    AddDialogTitleBar(this, layout);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("ListViewStore"));
    m_list->setHeaderLabels(
        {QStringLiteral("Store"), QStringLiteral("Description"), QStringLiteral("Other Description")});
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->header()->setStretchLastSection(true);
    layout->addWidget(m_list, 1);

    AddOkCancelButtons(this, layout, [this] { okClick(); });

    FormCreate();
}

void dlgSelectStore::FormCreate()
{
    // Cleared first, so a second fill does not append a duplicate set of rows.
    m_list->clear();
    try {
        QStringList stations;
        // Station codes are gathered first so StoresWithoutStation can drop every store that
        // already has a station.
        StationStore store(m_context.database->QDBStock());
        for (const StationRow& station : store.stations())
            stations << station.store;
        for (const StoreMasterRow& row :
             StoresWithoutStation(ReadStoreMaster(m_context.database->QDBStore()), stations))
            m_list->addTopLevelItem(new QTreeWidgetItem({row.code, row.description, row.otherDescription}));
    } catch (const std::exception& error) {
        // On a read failure the error is shown, and the list keeps any rows added before it.
        m_context.messages.error(QString::fromUtf8(error.what()));
    }
    // Every column as wide as its widest text; the last one takes what is left.
    for (int column = 0; column + 1 < m_list->columnCount(); ++column)
        m_list->resizeColumnToContents(column);
}

QString dlgSelectStore::selectStore()
{
    // Cancel or closing the window gives an empty string, which callers take as no choice.
    return exec() == QDialog::Accepted ? m_chosen : QString();
}

void dlgSelectStore::okClick()
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty()) {
        m_context.messages.error(NoStationSelectedMessage);
        return;
    }
    // Column 0 holds the store code.
    m_chosen = selected.first()->text(0);
    accept();
}

} // namespace tarnwick
