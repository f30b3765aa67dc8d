#pragma once

#include "base/AppContext.h"
#include "base/SetupKeys.h"

#include <QDialog>
#include <QHash>

class QListWidget;
class QStackedWidget;
class QVBoxLayout;

namespace tarnwick {

// "[Tarnwick] - [Setup Tools]": the editor of Tarnwick.ini.
class dlgSetupTools final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(dlgSetupTools)

public:
    explicit dlgSetupTools(AppContext& context, QWidget* parent = nullptr);

    // "OK": writes every key from its control, in the fixed order, and closes.
    void okClick();

private:
    void FormCreate();
    QWidget* buildControl(const SetupKey& key, QVBoxLayout* pageLayout);
    QString controlValue(const SetupKey& key) const;
    void setControlValue(const SetupKey& key, const QString& value);

    AppContext& m_context;
    QListWidget* m_pageList = nullptr;
    QStackedWidget* m_pages = nullptr;
    QHash<QString, QWidget*> m_controls; // by key name
};

} // namespace tarnwick
