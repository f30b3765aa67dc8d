/*
 * Builds the Setup Tools dialog, with one page per entry of PageCaptions and one control per
 * SetupKey. It loads the controls from the main ini when it opens and writes them all back on OK.
 * The constructor lays out pages and controls in page order, then FormCreate applies the opening
 * writes, loads each value and disables locked keys. m_controls finds a key's control by name for
 * controlValue and setControlValue, and every value passes through as a string, "1" or "0" for the
 * flag and yes/no kinds. A failure while loading or saving shows an error box, and on save the
 * dialog then stays open.
 */
#include "app/dlgSetupTools.h"

#include "chrome/DialogButtons.h"
#include "chrome/DialogTitleBar.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>

namespace tarnwick {

namespace {

// The order here is the order of the stacked pages and of the page list; buildControl picks a
// page's layout by int(key.page), so the SetupPage values must count from 0 in this same order.
const QStringList PageCaptions = {QStringLiteral("General"), QStringLiteral("Confirmation"),
                                  QStringLiteral("Data Out"), QStringLiteral("Data In"),
                                  QStringLiteral("Cloud Drive Setup")};

// Headings shown above the control of a key.
const QHash<QString, QString>& headingsBefore()
{
    // Built once; a key found here gets a bold heading label just above its control, hidden
    // together with it for the hidden keys.
    static const QHash<QString, QString> headings = {
        {QStringLiteral("CHANGED_DAYS"), QStringLiteral("# Of Days Which Data Has Been Changed")},
        {QStringLiteral("POLLING_PATH"), QStringLiteral("Local Data Path")},
        {QStringLiteral("GetDiskFreeSpaceA"), QStringLiteral("Memory Handle")},
        {QStringLiteral("STOCK_EOD"), QStringLiteral("Stock EOD")},
        {QStringLiteral("STOCK_EOD_PATH"), QStringLiteral("EOD directory")},
        {QStringLiteral("PARALLEL_STATIONS"), QStringLiteral("Stations Side By Side")},
        {QStringLiteral("CONFIRM_DELETE_SUPP_STK_CUST"), QStringLiteral("Customer / Supplier / Stock Data Only")},
        {QStringLiteral("POS_CLOSEINFO"), QStringLiteral("POS Sales Transaction")},
        {QStringLiteral("PROCESS_OUT_HQ_MOVEMENT"), QStringLiteral("Stock Movement")},
        {QStringLiteral("OUTLET_FILE_PRESET"), QStringLiteral("Outlet File Pre-set")},
    };
    return headings;
}

// Controls that exist, load and save, but are never shown.
bool isHiddenKey(const QString& key)
{
    // These two keys still get controls and are loaded and written like any other key; only their
    // widgets and heading are hidden.
    return key == QStringLiteral("CONFIRM_DELETE_SUPP_STK_CUST") || key == QStringLiteral("TEXT_DELETE_SUPP_STK_CUST");
}

// Keys shown on their page in this order (the write order differs).
QList<SetupKey> keysInPageOrder()
{
    // A key's rank is its index in its page's list, and a key missing from the list ranks -1 from
    // indexOf, so it sorts before the listed ones. On General, "CHANGED_DAYS" ranks 0,
    // "PARALLEL_STATIONS" 6 and an unlisted key -1.
    static const QStringList generalOrder = {QStringLiteral("CHANGED_DAYS"), QStringLiteral("CHANGED_DAYS_TF"),
                                             QStringLiteral("POLLING_PATH"), QStringLiteral("GetDiskFreeSpaceA"),
                                             QStringLiteral("STOCK_EOD"), QStringLiteral("STOCK_EOD_PATH"),
                                             QStringLiteral("PARALLEL_STATIONS")};
    static const QStringList dataOutOrder = {
        QStringLiteral("SUPPLIER_LINK"),  QStringLiteral("POS_CLOSEINFO"),          QStringLiteral("POS_PAYMENT"),
        QStringLiteral("POS_PAYSUMM"),    QStringLiteral("POS_SALESDTL"),           QStringLiteral("POS_TRANSVOID"),
        QStringLiteral("POS_SALES"),      QStringLiteral("ALWAYS_PRIOR_MONTH_OUT"), QStringLiteral("PROCESS_OUT_HQ_MOVEMENT"),
        QStringLiteral("OUTLET_FILE_PRESET")};
    QList<SetupKey> keys = SetupKeys();
    const auto rank = [](const SetupKey& key) {
        // Pages other than General and Data Out have no list, so every key there ranks 0 and keeps
        // the order SetupKeys gives.
        const QStringList* order = key.page == SetupPage::General ? &generalOrder
                                   : key.page == SetupPage::DataOut ? &dataOutOrder
                                                                     : nullptr;
        return order ? order->indexOf(key.key) : 0;
    };
    // Sorts by page first (enum order), then by rank; stable_sort keeps SetupKeys order among
    // equal ranks, such as several unlisted keys.
    std::stable_sort(keys.begin(), keys.end(), [&](const SetupKey& a, const SetupKey& b) {
        if (a.page != b.page)
            return a.page < b.page;
        return rank(a) < rank(b);
    });
    return keys;
}

// Used both for each page's title and for the labels of headingsBefore.
QLabel* heading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("font-weight: bold; color: #004080;"));
    return label;
}

} // namespace

dlgSetupTools::dlgSetupTools(AppContext& context, QWidget* parent) : QDialog(parent), m_context(context)
{
    setObjectName(QStringLiteral("dlgSetupTools"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("[Tarnwick] - [Setup Tools]"));
    resize(640, 480);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 8);
    AddDialogTitleBar(this, outer);

    auto* body = new QHBoxLayout;
    m_pageList = new QListWidget(this);
    m_pageList->setObjectName(QStringLiteral("lstPages"));
    m_pageList->addItems(PageCaptions);
    m_pageList->setFixedWidth(150);
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl"));
    body->addWidget(m_pageList);
    body->addWidget(m_pages, 1);
    outer->addLayout(body, 1);

    QList<QVBoxLayout*> pageLayouts;
    for (const QString& caption : PageCaptions) {
        auto* page = new QWidget(m_pages);
        // The caption without spaces gives the object name, e.g. "Data Out" becomes "PageDataOut".
        page->setObjectName(QStringLiteral("Page") + QString(caption).remove(QLatin1Char(' ')));
        auto* layout = new QVBoxLayout(page);
        layout->addWidget(heading(caption, page));
        m_pages->addWidget(page);
        pageLayouts << layout;
    }
    // Controls are built in page order so each lands in its page's layout in display order;
    // keysInPageOrder holds every entry of SetupKeys, so every key gets a control.
    for (const SetupKey& key : keysInPageOrder())
        m_controls.insert(key.key, buildControl(key, pageLayouts.at(int(key.page))));
    // Added after all controls, so the stretch pushes them to the top of each page.
    for (QVBoxLayout* layout : pageLayouts)
        layout->addStretch();

    // A click or the arrow keys move the selection; the page follows it.
    connect(m_pageList, &QListWidget::currentRowChanged, m_pages, &QStackedWidget::setCurrentIndex);

    // OK runs okClick, which calls accept only after every write has succeeded.
    AddOkCancelButtons(this, outer, [this] { okClick(); });

    // Loading needs every control to exist already, so it comes last.
    FormCreate();
}

QWidget* dlgSetupTools::buildControl(const SetupKey& key, QVBoxLayout* pageLayout)
{
    // The page is the widget the layout was set on; every new widget below is made its child.
    QWidget* page = pageLayout->parentWidget();
    const bool hidden = isHiddenKey(key.key);
    // A hidden key still gets its heading, hidden with it.
    if (const auto it = headingsBefore().find(key.key); it != headingsBefore().end()) {
        QLabel* label = heading(it.value(), page);
        label->setVisible(!hidden);
        pageLayout->addWidget(label);
    }

    QWidget* control = nullptr;
    switch (key.kind) {
    case SetupKind::Text: {
        auto* edit = new QLineEdit(page);
        edit->setObjectName(QStringLiteral("edt") + key.key);
        // PASSWORD and ROOT are typed as masked characters.
        if (key.key == QStringLiteral("PASSWORD") || key.key == QStringLiteral("ROOT"))
            edit->setEchoMode(QLineEdit::Password);
        control = edit;
        auto* row = new QHBoxLayout;
        // With no caption the edit starts at the row's left edge.
        if (!key.caption.isEmpty()) {
            auto* caption = new QLabel(key.caption, page);
            caption->setMinimumWidth(110);
            row->addWidget(caption);
        }
        row->addWidget(edit, 1);
        if (key.key == QStringLiteral("CHANGED_DAYS")) {
            // Up/down buttons step a number; whatever is typed is stored as it stands.
            for (const int step : {1, -1}) {
                auto* button = new QToolButton(page);
                button->setObjectName(step > 0 ? QStringLiteral("btnDaysUp") : QStringLiteral("btnDaysDown"));
                button->setArrowType(step > 0 ? Qt::UpArrow : Qt::DownArrow);
                connect(button, &QToolButton::clicked, edit, [edit, step] {
                    bool ok = false;
                    // Text that is not a whole number after trimming leaves the field as it is;
                    // otherwise the step is added and held at 0 or above, so 7 with up gives 8 and
                    // 0 with down stays 0.
                    const int days = edit->text().trimmed().toInt(&ok);
                    if (ok)
                        edit->setText(QString::number(std::max(0, days + step)));
                });
                row->addWidget(button);
            }
        } else if (key.key == QStringLiteral("POLLING_PATH")) {
            auto* browse = new QToolButton(page);
            browse->setObjectName(QStringLiteral("btnPollingPath"));
            browse->setText(QStringLiteral("..."));
            row->addWidget(browse);
        } else if (key.key == QStringLiteral("ROOT")) {
            row->addWidget(new QLabel(QStringLiteral("Default Blank"), page));
        }
        pageLayout->addLayout(row);
        // Every widget of the row (caption, edit, buttons, note) follows the key's hidden state,
        // since a layout has no visibility of its own.
        for (int i = 0; i < row->count(); ++i) {
            if (QWidget* widget = row->itemAt(i)->widget())
                widget->setVisible(!hidden);
        }
        break;
    }
    case SetupKind::YesNo:
    case SetupKind::OneZero:
    case SetupKind::Boolean: {
        // The three flag kinds share one check box; through it they all deal in "1" and "0".
        auto* box = new QCheckBox(key.caption, page);
        box->setObjectName(QStringLiteral("chk") + key.key);
        pageLayout->addWidget(box);
        control = box;
        break;
    }
    case SetupKind::YesNoOption: {
        // The group box is the control kept in m_controls; its radio buttons are found by the
        // object names rbYes and rbNo, so those names must stay. Both share the group as parent,
        // so Qt keeps them exclusive.
        auto* group = new QGroupBox(key.caption, page);
        group->setObjectName(QStringLiteral("grp") + key.key);
        auto* layout = new QHBoxLayout(group);
        auto* yes = new QRadioButton(QStringLiteral("Yes"), group);
        yes->setObjectName(QStringLiteral("rbYes"));
        auto* no = new QRadioButton(QStringLiteral("No"), group);
        no->setObjectName(QStringLiteral("rbNo"));
        layout->addWidget(yes);
        layout->addWidget(no);
        layout->addStretch();
        pageLayout->addWidget(group);
        control = group;
        break;
    }
    }
    // Covers the check box and group kinds; for a Text key the row's widgets were already set the
    // same way.
    control->setVisible(!hidden);
    return control;
}

void dlgSetupTools::FormCreate()
{
    // Through the currentRowChanged connection this also puts the stack on its first page.
    m_pageList->setCurrentRow(0);
    try {
        // The opening writes reach the ini before any value is read, so the controls show the
        // values after them. A throw anywhere in this block stops loading the remaining keys,
        // which keep their empty built state.
        ApplySetupOpeningWrites(m_context.values);
        for (const SetupKey& key : keysInPageOrder()) {
            setControlValue(key, ReadSetupValue(*m_context.values.mainIni, key));
            // A locked key stays visible but disabled; okClick still passes its control's value to
            // WriteSetupValue.
            m_controls.value(key.key)->setEnabled(!SetupKeyLocked(m_context.values, key));
        }
    } catch (const std::exception& error) {
        m_context.messages.error(QString::fromLocal8Bit(error.what()));
    }
}

QString dlgSetupTools::controlValue(const SetupKey& key) const
{
    // The constructor made a control for each key of SetupKeys, so the lookup finds one for any
    // key passed in from there.
    QWidget* control = m_controls.value(key.key);
    // The flag kinds answer "1" when checked; for YesNoOption "1" means Yes is checked, and "0"
    // covers both No and neither button checked.
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    switch (key.kind) {
    case SetupKind::Text:
        return static_cast<QLineEdit*>(control)->text();
    case SetupKind::YesNo:
    case SetupKind::OneZero:
    case SetupKind::Boolean:
        return flag(static_cast<QCheckBox*>(control)->isChecked());
    case SetupKind::YesNoOption:
        return flag(control->findChild<QRadioButton*>(QStringLiteral("rbYes"))->isChecked());
    }
    return {};
}

void dlgSetupTools::setControlValue(const SetupKey& key, const QString& value)
{
    QWidget* control = m_controls.value(key.key);
    // Only the exact text "1" counts as on; any other value, the empty string included, clears the
    // check box or picks No.
    const bool on = value == QStringLiteral("1");
    switch (key.kind) {
    case SetupKind::Text:
        static_cast<QLineEdit*>(control)->setText(value);
        // A long list (the excluded fields) shows its start, not its tail.
        static_cast<QLineEdit*>(control)->setCursorPosition(0);
        return;
    case SetupKind::YesNo:
    case SetupKind::OneZero:
    case SetupKind::Boolean:
        static_cast<QCheckBox*>(control)->setChecked(on);
        return;
    case SetupKind::YesNoOption:
        // Checking one radio button unchecks the other, since they are exclusive.
        control->findChild<QRadioButton*>(on ? QStringLiteral("rbYes") : QStringLiteral("rbNo"))->setChecked(true);
        return;
    }
}

void dlgSetupTools::okClick()
{
    try {
        // Writes follow SetupKeys order, not page order. The first write that throws stops the
        // rest, shows its error and keeps the dialog open, with the keys before it already
        // written.
        for (const SetupKey& key : SetupKeys())
            WriteSetupValue(*m_context.values.mainIni, key, controlValue(key));
    } catch (const std::exception& error) {
        m_context.messages.error(QString::fromLocal8Bit(error.what()));
        return;
    }
    accept();
}

} // namespace tarnwick
