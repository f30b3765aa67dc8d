/*
 * Runs the station list dialog. It reads the change-days setting once, then builds the list from
 * the station table and the store master through StationListRows. Each button acts on the selected
 * row through the station helpers on m_store. Copy keeps a station in m_clipboard so a later Paste
 * can apply it to the selected station. New runs dlgSelectStore, creates the station and opens
 * Store Properties, whose save callback refreshes this list. Copy, Paste and Remove ask first only
 * when the CONFIRMATION setting wants it.
 */
#include "registry/dlgStoreOptions.h"

#include "data/dmDatabase.h"
#include "chrome/DialogTitleBar.h"
#include "registry/StationList.h"
#include "registry/dlgSelectStore.h"
#include "registry/dlgStoreProperties.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tarnwick {

dlgStoreOptions::dlgStoreOptions(AppContext& context, QWidget* parent)
    : QDialog(parent), m_context(context), m_store(context.database->QDBStock())
{
    setObjectName(QStringLiteral("dlgStoreOptions"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("[Tarnwick] - [Store Options]"));
    resize(760, 420);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    AddDialogTitleBar(this, layout);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("ListViewStore"));
    m_list->setHeaderLabels(StationListColumns());
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->header()->setStretchLastSection(true);
    layout->addWidget(m_list, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addSpacing(8);
    const QList<std::pair<QString, void (dlgStoreOptions::*)()>> actions = {
        {QStringLiteral("New"), &dlgStoreOptions::NewClick},
        {QStringLiteral("Copy"), &dlgStoreOptions::CopyClick},
        {QStringLiteral("Paste"), &dlgStoreOptions::PasteClick},
        {QStringLiteral("Remove"), &dlgStoreOptions::RemoveClick},
        {QStringLiteral("Properties"), &dlgStoreOptions::PropertiesClick}};
    for (const auto& [caption, action] : actions) {
        auto* button = new QPushButton(caption, this);
        // Object names follow the captions, so "Remove" becomes btnRemove.
        button->setObjectName(QStringLiteral("btn") + caption);
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button);
    }
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    buttons->addSpacing(8);
    layout->addLayout(buttons);

    FormCreate();
}

void dlgStoreOptions::FormCreate()
{
    // A change-days value that is no whole number is shown, and the list stays empty.
    try {
        // Read only here; every later RefreshList passes this same m_changedDays to
        // StationListRows.
        m_changedDays = m_context.values.mainIni->readNumber(
            QStringLiteral("GENERAL"), QStringLiteral("CHANGED_DAYS"), QStringLiteral("0"));
    } catch (const std::exception& error) {
        showError(error);
        return;
    }
    RefreshList();
}

void dlgStoreOptions::showError(const std::exception& error)
{
    // Database errors carry the engine's own message as their text.
    m_context.messages.error(QString::fromUtf8(error.what()));
}

void dlgStoreOptions::RefreshList()
{
    // Kept before the clear, which drops the selection; it is restored at the end.
    const QString selected = selectedStation();
    m_list->clear();
    try {
        const QList<StationListRow> rows =
            StationListRows(m_store.stations(), ReadStoreMaster(m_context.database->QDBStore()),
                            m_context.clock.now(), m_changedDays);
        for (const StationListRow& row : rows) {
            m_list->addTopLevelItem(
                new QTreeWidgetItem({row.store, row.description, row.lastConnect, row.lastDataOut,
                                     row.lastDataIn, row.active, row.warning}));
            // Events other than user input are handled after each row, so the window keeps
            // painting during a long fill while clicks and keys wait in the queue.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    } catch (const std::exception& error) {
        // Rows added before the failure stay in the list.
        showError(error);
    }
    // Every column as wide as its widest text; the last one takes what is left.
    for (int column = 0; column + 1 < m_list->columnCount(); ++column)
        m_list->resizeColumnToContents(column);
    // When the old station is gone, for example after Remove, selectStation finds no row and
    // nothing is selected.
    if (!selected.isEmpty())
        selectStation(selected);
}

QString dlgStoreOptions::selectedStation() const
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text(0);
}

bool dlgStoreOptions::selectStation(const QString& code)
{
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_list->topLevelItem(i);
        // Matches column 0, the store code; the first matching row wins.
        if (item->text(0) == code) {
            m_list->setCurrentItem(item);
            item->setSelected(true);
            return true;
        }
    }
    return false;
}

bool dlgStoreOptions::confirmed(const QString& key, const QString& question)
{
    // When the key does not ask for confirmation, the action goes ahead without a question.
    if (!ConfirmationWanted(*m_context.values.mainIni, key))
        return true;
    return m_context.messages.ask(question, MessageIcon::Confirmation);
}

void dlgStoreOptions::showStoreProperties(const QString& code)
{
    // The callback lets Store Properties refresh this list when it saves, while that dialog is
    // still open.
    dlgStoreProperties dialog(
        m_context, code, [this] { RefreshList(); }, this);
    dialog.exec();
}

void dlgStoreOptions::NewClick()
{
    QString code;
    {
        // The picker lives only in this block, so it is gone before the station is created and
        // Properties opens.
        dlgSelectStore select(m_context, this);
        code = select.selectStore();
    }
    // An empty code means the picker was cancelled.
    if (code.isEmpty())
        return;
    try {
        CreateStation(m_store, code);
    } catch (const std::exception& error) {
        showError(error);
        return;
    }
    // Refreshed first so the new row exists and can be selected; refreshed again afterwards
    // because a save in Properties can change the row's columns.
    RefreshList();
    selectStation(code);
    showStoreProperties(code);
    RefreshList();
}

void dlgStoreOptions::CopyClick()
{
    const QString code = selectedStation();
    if (code.isEmpty()) {
        m_context.messages.error(NoStationSelectedMessage);
        return;
    }
    if (!confirmed(ConfirmCopyKey, ConfirmCopyQuestion))
        return;
    try {
        // Reset first, so if CopyStation throws, the clipboard is empty instead of holding an
        // earlier copy.
        m_clipboard = StationClipboard{};
        m_clipboard = CopyStation(m_store, code);
    } catch (const std::exception& error) {
        showError(error);
    }
    // Focus goes back to the list so the selected row stays active for the next button.
    m_list->setFocus();
}

void dlgStoreOptions::PasteClick()
{
    const QString code = selectedStation();
    if (code.isEmpty()) {
        m_context.messages.information(NoStationSelectedMessage);
        return;
    }
    // Before any Copy there is nothing to paste, and pasting would only wipe the station.
    if (!m_clipboard.filled)
        return;
    if (!confirmed(ConfirmPasteKey, ConfirmPasteQuestion))
        return;
    try {
        PasteStation(m_store, m_clipboard, code);
    } catch (const std::exception& error) {
        showError(error);
    }
    m_list->setFocus();
}

void dlgStoreOptions::RemoveClick()
{
    const QString code = selectedStation();
    if (code.isEmpty()) {
        m_context.messages.information(NoStationSelectedMessage);
        return;
    }
    if (!confirmed(ConfirmRemoveKey, ConfirmRemoveQuestion))
        return;
    try {
        RemoveStation(m_store, code);
    } catch (const std::exception& error) {
        showError(error);
        // On failure the list is left as it was.
        return;
    }
    RefreshList();
}

void dlgStoreOptions::PropertiesClick()
{
    const QString code = selectedStation();
    if (code.isEmpty()) {
        m_context.messages.information(NoStationSelectedMessage);
        return;
    }
    showStoreProperties(code);
}

} // namespace tarnwick
