/*
 * Edits one station's settings on a General page and on one JobPageView per job page, chosen from
 * a side list. FormShow fills the read-only store facts and the two store pickers. Through
 * loadStation it then shows the settings that m_editor opens for the station and fills the
 * added-store grid. settings() reads the widgets back in the same job-catalog order that
 * showSettings writes them. OK and each job page's plus button first save through
 * saveExistingStation; OK then calls the caller's callback and closes, while plus opens dlgCopyTo
 * for that job. The "Include Data Of Store" grid is edited with its navigator buttons, where Post
 * and Delete write to m_store at once, and it is enabled only for store types that take added
 * stores.
 */
#include "registry/dlgStoreProperties.h"

#include "chrome/DialogButtons.h"
#include "chrome/DialogTitleBar.h"
#include "data/DatabaseError.h"
#include "data/InstallationKeys.h"
#include "data/dmDatabase.h"
#include "registry/CopyToRow.h"
#include "registry/JobPageView.h"
#include "registry/StoreMaster.h"
#include "registry/dlgCopyTo.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace tarnwick {

namespace {

const QString NotFoundMessage = QStringLiteral("Station Code Not Found !") + QLatin1Char('\n') +
                                QStringLiteral("Please key in the valid station code.");

// A store code picker over the store master: the code in the box, the columns in the drop-down.
void fillStorePicker(QComboBox* picker, const QList<StoreMasterRow>& stores, const QStringList& headers)
{
    // One model column per header, filled from the store values in order, so the two-header picker
    // shows code and description and leaves out the other description.
    auto* model = new QStandardItemModel(0, int(headers.size()), picker);
    model->setHorizontalHeaderLabels(headers);
    for (const StoreMasterRow& store : stores) {
        const QStringList values{store.code, store.description, store.otherDescription};
        QList<QStandardItem*> items;
        for (int column = 0; column < headers.size(); ++column)
            items << new QStandardItem(values.at(column));
        model->appendRow(items);
    }
    auto* view = new QTreeView(picker);
    view->setRootIsDecorated(false);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    picker->setModel(model);
    picker->setView(view);
    // Model column 0 makes the box show and return the code; index -1 leaves nothing chosen until
    // a value is set.
    picker->setModelColumn(0);
    picker->setCurrentIndex(-1);
}

QComboBox* choiceList(QWidget* parent, const QString& name, const QStringList& captions)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->addItems(captions);
    // Starts with no caption chosen; showSettings later sets the index to the saved enum value.
    combo->setCurrentIndex(-1);
    return combo;
}

QLineEdit* readOnlyField(QWidget* parent, const QString& name)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setReadOnly(true);
    // Greyed like a disabled field, yet its text can still be selected and copied.
    field->setStyleSheet(QStringLiteral("QLineEdit { background: #e4e4e4; color: #303030; border: 1px solid #b8b8b8; }"));
    return field;
}

// The fingerprints of the keys this installation trusts for the station's packages.
QString TrustedKeyText(const QString& startFolder, const QString& station)
{
    QStringList fingerprints;
    for (const TrustedKey& key : InstallationKeys(startFolder).trustedKeys(station))
        fingerprints << key.fingerprint;
    // No trusted key gives "not trusted"; several fingerprints are joined with ", ".
    return fingerprints.isEmpty() ? QStringLiteral("not trusted") : fingerprints.join(QStringLiteral(", "));
}

QString errorText(const std::exception& error)
{
    return QString::fromUtf8(error.what());
}

} // namespace

dlgStoreProperties::dlgStoreProperties(AppContext& context, const QString& station,
                                       std::function<void()> stationSaved, QWidget* parent)
    : QDialog(parent), m_context(context), m_station(station), m_stationSaved(std::move(stationSaved)),
      m_store(context.database->QDBStock()), m_editor(m_store, context.values)
{
    setObjectName(QStringLiteral("dlgStoreProperties"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // The station follows in brackets, for example "...[Store Properties][S01]" for station S01.
    setWindowTitle(QStringLiteral("[Tarnwick] - [Store Properties]") + QLatin1Char('[') + station +
                   QLatin1Char(']'));
    resize(820, 600);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    AddDialogTitleBar(this, layout);

    auto* body = new QHBoxLayout;
    m_pageList = new QListWidget(this);
    m_pageList->setObjectName(QStringLiteral("lstPages"));
    m_pageList->setFixedWidth(170);
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl"));
    body->addWidget(m_pageList);
    body->addWidget(m_pages, 1);
    layout->addLayout(body, 1);

    QWidget* general = buildGeneralPage();
    m_pages->addWidget(general);
    // Pages are found by caption, so the names in the side list must match these captions exactly;
    // showPage ignores a name that has no page.
    m_pagesByName.insert(GeneralPageCaption(), general);
    for (JobPage page : AllJobPages) {
        auto* view = new JobPageView(page, m_pages);
        // plusClicked carries the job-catalog row index that plusClick checks and uses.
        connect(view, &JobPageView::plusClicked, this, &dlgStoreProperties::plusClick);
        m_pages->addWidget(view);
        m_pagesByName.insert(JobPageCaption(page), view);
        m_jobPages.insert(page, view);
    }
    // A click or the arrow keys move the choice; the page follows it.
    connect(m_pageList, &QListWidget::currentTextChanged, this, &dlgStoreProperties::showPage);

    AddOkCancelButtons(this, layout, [this] { okClick(); });

    // Runs last because it fills widgets on every page built above.
    FormShow();
}

dlgStoreProperties::~dlgStoreProperties() = default;

QWidget* dlgStoreProperties::buildGeneralPage()
{
    auto* page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("PageGeneral"));
    auto* form = new QFormLayout(page);

    m_storeCode = readOnlyField(page, QStringLiteral("edtStore"));
    m_description = readOnlyField(page, QStringLiteral("edtDescription"));
    m_region = readOnlyField(page, QStringLiteral("edtRegion"));
    m_storeType = readOnlyField(page, QStringLiteral("edtStoreType"));
    m_trustedKey = readOnlyField(page, QStringLiteral("edtTrustedKey"));
    m_copyApp = new QComboBox(page);
    m_copyApp->setObjectName(QStringLiteral("cbCopyApp"));
    m_copyApp->setEditable(true);
    m_processingRules = choiceList(page, QStringLiteral("cbProcessingRules"), ProcessDirectionCaptions());
    m_priceLevel = choiceList(page, QStringLiteral("cbPriceLevel"), PriceLevelCaptions());
    m_storeStatus = choiceList(page, QStringLiteral("cbStoreStatus"), StoreTypeCaptions());
    // activated fires only when the user picks a value, not on setCurrentIndex in showSettings, so
    // loading does not rerun storeStatusCloseUp.
    connect(m_storeStatus, &QComboBox::activated, this, &dlgStoreProperties::storeStatusCloseUp);

    form->addRow(QStringLiteral("Store"), m_storeCode);
    form->addRow(QStringLiteral("Description"), m_description);
    form->addRow(QStringLiteral("Region"), m_region);
    form->addRow(QStringLiteral("Store Type"), m_storeType);
    form->addRow(QStringLiteral("Trusted Key"), m_trustedKey);
    form->addRow(QStringLiteral("Copy App"), m_copyApp);
    form->addRow(QStringLiteral("Processing Rules"), m_processingRules);
    form->addRow(QStringLiteral("Price Level"), m_priceLevel);
    form->addRow(QStringLiteral("Store Status"), m_storeStatus);

    auto* addedStores = new QWidget(page);
    auto* addedLayout = new QVBoxLayout(addedStores);
    addedLayout->setContentsMargins(0, 0, 0, 0);
    m_addedStores = new QTableWidget(0, 1, addedStores);
    m_addedStores->setObjectName(QStringLiteral("grdStoreAdd"));
    m_addedStores->setHorizontalHeaderLabels({QStringLiteral("STORE ADD")});
    m_addedStores->horizontalHeader()->setStretchLastSection(true);
    m_addedStores->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_addedStores->setSelectionMode(QAbstractItemView::SingleSelection);
    m_addedStores->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_addedStores->setAutoFillBackground(true);
    addedLayout->addWidget(m_addedStores);

    m_navigator = new QWidget(addedStores);
    m_navigator->setObjectName(QStringLiteral("navStoreAdd"));
    auto* navigatorLayout = new QHBoxLayout(m_navigator);
    navigatorLayout->setContentsMargins(0, 0, 0, 0);
    // Each button is named "btnAdd" plus its caption and is connected to its handler.
    const QList<std::pair<QString, void (dlgStoreProperties::*)()>> actions = {
        {QStringLiteral("Insert"), &dlgStoreProperties::addedStoreInsert},
        {QStringLiteral("Delete"), &dlgStoreProperties::addedStoreDelete},
        {QStringLiteral("Edit"), &dlgStoreProperties::addedStoreEdit},
        {QStringLiteral("Post"), &dlgStoreProperties::addedStorePost},
        {QStringLiteral("Cancel"), &dlgStoreProperties::addedStoreCancel},
        {QStringLiteral("Refresh"), &dlgStoreProperties::addedStoreRefresh}};
    for (const auto& [caption, action] : actions) {
        auto* button = new QToolButton(m_navigator);
        button->setObjectName(QStringLiteral("btnAdd") + caption);
        button->setText(caption);
        connect(button, &QToolButton::clicked, this, action);
        navigatorLayout->addWidget(button);
    }
    // Post writes the code shown in this picker.
    m_addedStorePicker = new QComboBox(m_navigator);
    m_addedStorePicker->setObjectName(QStringLiteral("cbStoreAdd"));
    navigatorLayout->addWidget(m_addedStorePicker, 1);
    addedLayout->addWidget(m_navigator);
    form->addRow(QStringLiteral("Include Data Of Store"), addedStores);
    return page;
}

void dlgStoreProperties::FormShow()
{
    // A failure while preparing is shown; the steps after it are skipped and the dialog opens anyway.
    try {
        m_storeCode->setText(m_station);
        m_trustedKey->setText(TrustedKeyText(m_context.values.startFolder, m_station));
        // When the store has no info, Description, Region and Store Type stay empty.
        if (const std::optional<StationStoreInfo> info =
                ReadStationStoreInfo(m_context.database->QDBStore(), m_station)) {
            m_description->setText(info->description);
            m_region->setText(info->regionDescription);
            m_storeType->setText(info->typeDescription);
        }
        const QList<StoreMasterRow> stores = ReadStoreMaster(m_context.database->QDBStore());
        fillStorePicker(
            m_copyApp, stores,
            {QStringLiteral("Code"), QStringLiteral("Description"), QStringLiteral("Other Description")});
        // The added-store picker shows only code and description.
        fillStorePicker(m_addedStorePicker, stores, {QStringLiteral("CODE"), QStringLiteral("Description")});

        // Runs after the pickers are filled because showSettings sets the copy-app box, which has
        // its model by then.
        loadStation();

        const ProgramValues& values = m_context.values;
        // Which pages are listed depends on the main store, information centre and stock post
        // values; a page left out of the list cannot be shown.
        m_pageList->addItems(
            StorePropertiesPageNames(values.mainStore, values.informationCenter, values.stockPost));
        // Choosing row 0 fires currentTextChanged, which shows the first page.
        m_pageList->setCurrentRow(0);
    } catch (const std::exception& error) {
        m_context.messages.error(errorText(error));
    }
}

void dlgStoreProperties::loadStation()
{
    // The access rules decide which of the three choice lists may be changed; the copy-app box
    // depends on the station alone.
    const GeneralAccess access = GeneralAccessOf(m_context.values);
    m_storeStatus->setEnabled(access.storeStatus);
    m_priceLevel->setEnabled(access.priceLevel);
    m_processingRules->setEnabled(access.processingRules);
    m_copyApp->setEnabled(CanKeepCopyFrom(m_station));
    // Disabled first, which also ends any half-done grid edit; showSettings enables the grid again
    // when the store type takes added stores.
    setAddedStoresEnabled(false);
    showSettings(m_editor.open(m_station));
    fillAddedStores();
}

void dlgStoreProperties::showSettings(const StationSettings& settings)
{
    // Each combo index is the enum value cast to int; an unset value leaves the box empty at -1.
    m_storeStatus->setCurrentIndex(settings.status.storeType ? int(*settings.status.storeType) : -1);
    m_priceLevel->setCurrentIndex(settings.status.priceLevel ? int(*settings.status.priceLevel) : -1);
    setAddedStoresEnabled(TakesAddedStores(settings.status.storeType));
    applyRowsShown(JobRowsShownOnLoad(settings.status.storeType));
    m_processingRules->setCurrentIndex(settings.direction ? int(*settings.direction) : -1);
    // Cleared first and then given the saved text, so a copy-app code that is not in the store
    // master still shows.
    m_copyApp->setCurrentIndex(-1);
    m_copyApp->setEditText(settings.copyApp);
    if (QLineEdit* field = m_jobPages.value(JobPage::OtherSetup)->priceLevelField())
        field->setText(settings.priceLevelList);
    const QList<JobCatalogRow>& catalog = JobCatalog();
    // Choices are matched by catalog index; rows past a shorter saved list get TransferMode::None,
    // so 3 saved choices and 5 catalog rows give rows 3 and 4 None.
    for (int index = 0; index < catalog.size(); ++index)
        m_jobPages.value(catalog.at(index).page)
            ->setChoice(index,
                        index < settings.choices.size() ? settings.choices.at(index) : TransferMode::None);
}

StationSettings dlgStoreProperties::settings() const
{
    StationSettings settings;
    const int direction = m_processingRules->currentIndex();
    // Any index outside the direction list, including -1 for an empty box, leaves the direction
    // unset.
    if (direction >= 0 && direction < int(std::size(AllProcessDirections)))
        settings.direction = AllProcessDirections[direction];
    settings.status.storeType = StoreTypeFromIndex(m_storeStatus->currentIndex());
    settings.status.priceLevel = PriceLevelFromIndex(m_priceLevel->currentIndex());
    // An editable box's current text is what was typed, so a code that is not in the picker is
    // still saved.
    settings.copyApp = m_copyApp->currentText();
    if (QLineEdit* field = m_jobPages.value(JobPage::OtherSetup)->priceLevelField())
        settings.priceLevelList = field->text();
    const QList<JobCatalogRow>& catalog = JobCatalog();
    for (int index = 0; index < catalog.size(); ++index)
        settings.choices << m_jobPages.value(catalog.at(index).page)->choice(index);
    return settings;
}

QStringList dlgStoreProperties::pageNames() const
{
    QStringList names;
    for (int row = 0; row < m_pageList->count(); ++row)
        names << m_pageList->item(row)->text();
    return names;
}

void dlgStoreProperties::showPage(const QString& name)
{
    // Names that are not in the side list are ignored, so pages left out of it stay unreachable.
    if (!pageNames().contains(name))
        return;
    if (QWidget* page = m_pagesByName.value(name))
        m_pages->setCurrentWidget(page);
}

void dlgStoreProperties::setAddedStoresEnabled(bool enabled)
{
    m_addedStores->setEnabled(enabled);
    m_navigator->setEnabled(enabled);
    // The grid background turns the Button colour when disabled and the Base colour when enabled.
    QPalette palette = m_addedStores->palette();
    palette.setColor(QPalette::Base, enabled ? this->palette().color(QPalette::Base)
                                             : this->palette().color(QPalette::Button));
    m_addedStores->setPalette(palette);
    // Disabling ends any Insert or Edit, so a later Post does nothing.
    if (!enabled)
        m_addedStoreEdit = AddedStoreEdit::None;
}

void dlgStoreProperties::applyRowsShown(const QList<bool>& shown)
{
    const QList<JobCatalogRow>& catalog = JobCatalog();
    // Stops at the shorter of the catalog and the given list.
    for (int index = 0; index < catalog.size() && index < shown.size(); ++index)
        m_jobPages.value(catalog.at(index).page)->setRowShown(index, shown.at(index));
}

QList<bool> dlgStoreProperties::rowsShown() const
{
    QList<bool> shown;
    const QList<JobCatalogRow>& catalog = JobCatalog();
    for (int index = 0; index < catalog.size(); ++index)
        shown << m_jobPages.value(catalog.at(index).page)->isRowShown(index);
    return shown;
}

void dlgStoreProperties::storeStatusCloseUp()
{
    const std::optional<StoreType> storeType = StoreTypeFromIndex(m_storeStatus->currentIndex());
    setAddedStoresEnabled(TakesAddedStores(storeType));
    // Starts from the rows now shown and lets ShowJobRowsForStoreType change them in place, unlike
    // loading, which starts from JobRowsShownOnLoad.
    QList<bool> shown = rowsShown();
    ShowJobRowsForStoreType(shown, storeType);
    applyRowsShown(shown);
}

QString dlgStoreProperties::stationCode() const
{
    // The store field holds m_station; it is trimmed before use as the key.
    return m_storeCode->text().trimmed();
}

void dlgStoreProperties::showNotFound()
{
    m_context.messages.error(NotFoundMessage);
}

bool dlgStoreProperties::saveStation()
{
    try {
        // A false result from save is reported by callers as station not found.
        return m_editor.save(stationCode(), settings());
    } catch (const DatabaseError& error) {
        m_context.messages.error(error.message());
    } catch (const std::exception& error) {
        m_context.messages.error(errorText(error));
    }
    // After an error has been shown, this returns true, so the caller does not add the not-found
    // message on top.
    return true;
}

bool dlgStoreProperties::saveExistingStation()
{
    try {
        // Checked before saving, so a station that no longer exists gets the not-found message and
        // nothing is written.
        if (!m_store.hasStation(stationCode())) {
            showNotFound();
            return false;
        }
    } catch (const DatabaseError& error) {
        m_context.messages.error(error.message());
        return false;
    }
    if (!saveStation()) {
        showNotFound();
        return false;
    }
    return true;
}

void dlgStoreProperties::okClick()
{
    if (!saveExistingStation())
        return;
    // The callback is optional; Store Options passes one that refreshes its list.
    if (m_stationSaved)
        m_stationSaved();
    accept();
}

void dlgStoreProperties::plusClick(int catalogRow)
{
    // Row indexes outside the job catalog are ignored.
    if (catalogRow < 0 || catalogRow >= JobCatalog().size())
        return;
    // The station is saved before copying, so the stored settings match what is on screen.
    if (!saveExistingStation())
        return;
    const JobCatalogRow& row = JobCatalog().at(catalogRow);
    const JobPageView* page = m_jobPages.value(row.page);
    // A page without a price-level field gives an empty list.
    const QString priceLevelList = page->priceLevelField() ? page->priceLevelField()->text() : QString();
    const std::optional<CopyToRow> copyToRow = CopyToRowFor(row, page->choice(catalogRow), priceLevelList);
    // When there is no CopyToRow for this job and choice, nothing opens.
    if (!copyToRow)
        return;
    dlgCopyTo dialog(m_context, *copyToRow, this);
    dialog.exec();
}

void dlgStoreProperties::fillAddedStores(const QString& select)
{
    // Cleared first, so on a read error the grid stays empty.
    m_addedStores->setRowCount(0);
    try {
        const QStringList stores = m_store.addedStores(stationCode());
        m_addedStores->setRowCount(int(stores.size()));
        for (int row = 0; row < stores.size(); ++row) {
            m_addedStores->setItem(row, 0, new QTableWidgetItem(stores.at(row)));
            // This selects the row given by the caller, for example the code just posted.
            if (stores.at(row) == select)
                m_addedStores->selectRow(row);
        }
    } catch (const DatabaseError& error) {
        m_context.messages.error(error.message());
    }
}

QString dlgStoreProperties::selectedAddedStore() const
{
    const QList<QTableWidgetItem*> selected = m_addedStores->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

void dlgStoreProperties::addedStoreInsert()
{
    // A disabled navigator ignores every button that edits.
    if (!m_navigator->isEnabled())
        return;
    // Insert only sets the mode and clears the picker; nothing is written until Post.
    m_addedStoreEdit = AddedStoreEdit::Inserting;
    m_addedStoreEdited.clear();
    m_addedStorePicker->setCurrentIndex(-1);
}

void dlgStoreProperties::addedStoreEdit()
{
    const QString selected = selectedAddedStore();
    if (!m_navigator->isEnabled() || selected.isEmpty())
        return;
    m_addedStoreEdit = AddedStoreEdit::Editing;
    // The old code is kept so Post can replace it.
    m_addedStoreEdited = selected;
    // A code not in the picker gives index -1, an empty box.
    m_addedStorePicker->setCurrentIndex(m_addedStorePicker->findText(selected));
}

void dlgStoreProperties::addedStorePost()
{
    // The code to write is the picker's text.
    const QString code = m_addedStorePicker->currentText().trimmed();
    if (!m_navigator->isEnabled() || m_addedStoreEdit == AddedStoreEdit::None || code.isEmpty())
        return;
    try {
        if (m_addedStoreEdit == AddedStoreEdit::Inserting)
            m_store.appendAddedStore(stationCode(), code);
        else if (code != m_addedStoreEdited)
            m_store.replaceAddedStore(stationCode(), m_addedStoreEdited, code);
    } catch (const DatabaseError& error) {
        m_context.messages.error(error.message());
        // On failure the mode stays, so the code can be corrected and posted again.
        return;
    }
    m_addedStoreEdit = AddedStoreEdit::None;
    // Refilled from the table, with the posted code selected.
    fillAddedStores(code);
}

void dlgStoreProperties::addedStoreCancel()
{
    // Nothing is written before Post, so Cancel only resets the mode and the old code.
    m_addedStoreEdit = AddedStoreEdit::None;
    m_addedStoreEdited.clear();
}

void dlgStoreProperties::addedStoreDelete()
{
    const QString selected = selectedAddedStore();
    if (!m_navigator->isEnabled() || selected.isEmpty())
        return;
    try {
        m_store.deleteAddedStore(stationCode(), selected);
    } catch (const DatabaseError& error) {
        // The grid is refilled even after an error, so it shows what the table now holds.
        m_context.messages.error(error.message());
    }
    m_addedStoreEdit = AddedStoreEdit::None;
    fillAddedStores();
}

void dlgStoreProperties::addedStoreRefresh()
{
    m_addedStoreEdit = AddedStoreEdit::None;
    // Reloading also drops any Insert or Edit in progress.
    fillAddedStores();
}

} // namespace tarnwick
