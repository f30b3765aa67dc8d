#pragma once

#include "base/AppContext.h"
#include "registry/JobCatalog.h"
#include "registry/StationEditor.h"
#include "registry/StationStore.h"

#include <QDialog>
#include <QHash>

#include <functional>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTableWidget;

namespace tarnwick {

class JobPageView;

// "[Tarnwick] - [Store Properties]" of one station: its direction, store type, price level,
// application source (COPY_FROM), added stores and the transfer mode of every catalog job.
class dlgStoreProperties final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(dlgStoreProperties)

public:
    // `stationSaved` refreshes the station list after OK has saved.
    dlgStoreProperties(AppContext& context, const QString& station, std::function<void()> stationSaved = {},
                       QWidget* parent = nullptr);
    ~dlgStoreProperties() override;

    // "OK": saves and closes when the station row is still there, else says so and stays open.
    void okClick();
    // "+" of a catalog row: saves the station, then hands the row's job to the Copy To dialog.
    void plusClick(int catalogRow);
    // The store-type choice list has closed.
    void storeStatusCloseUp();
    // Shows the page of that name (page list click).
    void showPage(const QString& name);

    // What the controls hold now.
    StationSettings settings() const;
    QStringList pageNames() const;
    JobPageView* jobPage(JobPage page) const { return m_jobPages.value(page); }

    // The added-store navigator: insert, delete, edit, post, cancel, refresh.
    void addedStoreInsert();
    void addedStoreDelete();
    void addedStoreEdit();
    void addedStorePost();
    void addedStoreCancel();
    void addedStoreRefresh();

private:
    enum class AddedStoreEdit { None, Inserting, Editing };

    QWidget* buildGeneralPage();
    void FormShow();
    void loadStation();
    void showSettings(const StationSettings& settings);
    void setAddedStoresEnabled(bool enabled);
    void applyRowsShown(const QList<bool>& shown);
    QList<bool> rowsShown() const;
    // Saves as OK does; a failure is shown. False when the station row is gone.
    bool saveStation();
    // What OK and "+" do first: the station must still exist and be saved ("Station Code Not Found !"
    // otherwise). False when the caller must stop.
    bool saveExistingStation();
    void showNotFound();
    void fillAddedStores(const QString& select = {});
    QString selectedAddedStore() const;
    QString stationCode() const;

    AppContext& m_context;
    QString m_station;
    std::function<void()> m_stationSaved;
    StationStore m_store;
    StationEditor m_editor;

    QListWidget* m_pageList = nullptr;
    QStackedWidget* m_pages = nullptr;
    QHash<QString, QWidget*> m_pagesByName;
    QHash<JobPage, JobPageView*> m_jobPages;

    QLineEdit* m_storeCode = nullptr;
    QLineEdit* m_description = nullptr;
    QLineEdit* m_region = nullptr;
    QLineEdit* m_storeType = nullptr;
    QLineEdit* m_trustedKey = nullptr;
    QComboBox* m_copyApp = nullptr;
    QComboBox* m_processingRules = nullptr;
    QComboBox* m_priceLevel = nullptr;
    QComboBox* m_storeStatus = nullptr;
    QTableWidget* m_addedStores = nullptr;
    QWidget* m_navigator = nullptr;
    QComboBox* m_addedStorePicker = nullptr;
    AddedStoreEdit m_addedStoreEdit = AddedStoreEdit::None;
    QString m_addedStoreEdited;
};

} // namespace tarnwick
