/*
 * Dialog that lists every store of the shared store master table, each with a tick box. It copies
 * one job row's setting to the ticked stores. A stacked widget holds two pages: the store list,
 * and a log shown once copying starts. The constructor builds the widgets and calls FormCreate to
 * fill the list. okClick passes the row and the ticked codes to CopyJobToStores on the stock
 * connection and sends each progress line into the log.
 */
#include "registry/dlgCopyTo.h"

#include "data/dmDatabase.h"
#include "registry/CopyJobToStores.h"
#include "chrome/DialogTitleBar.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tarnwick {

dlgCopyTo::dlgCopyTo(AppContext& context, const CopyToRow& row, QWidget* parent)
    : QDialog(parent), m_context(context), m_row(row)
{
    setObjectName(QStringLiteral("dlgCopyTo"));
    // The window is frameless, and AddDialogTitleBar supplies the title bar.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("[Tarnwick] - [Copy to Store]"));
    resize(480, 400);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    AddDialogTitleBar(this, layout);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl"));
    m_stores = new QTreeWidget(m_pages);
    m_stores->setObjectName(QStringLiteral("ListViewStore"));
    m_stores->setHeaderLabels({QStringLiteral("Store"), QStringLiteral("Description")});
    m_stores->setRootIsDecorated(false);
    m_stores->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_stores->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_log = new QPlainTextEdit(m_pages);
    m_log->setObjectName(QStringLiteral("MemoLog"));
    m_log->setReadOnly(true);
    m_pages->addWidget(m_stores);
    m_pages->addWidget(m_log);
    layout->addWidget(m_pages, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addSpacing(8);
    m_tickAll = new QPushButton(QStringLiteral("Tick All"), this);
    m_tickAll->setObjectName(QStringLiteral("btnTickAll"));
    m_untick = new QPushButton(QStringLiteral("Un-tick"), this);
    m_untick->setObjectName(QStringLiteral("btnUntick"));
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("btnOK"));
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    m_rowCaption = new QLabel(this);
    m_rowCaption->setObjectName(QStringLiteral("lblCopyToRow"));
    m_rowCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    buttons->addWidget(m_tickAll);
    buttons->addWidget(m_untick);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_rowCaption, 1);
    buttons->addSpacing(8);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &dlgCopyTo::okClick);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_tickAll, &QPushButton::clicked, this, &dlgCopyTo::tickAll);
    connect(m_untick, &QPushButton::clicked, this, &dlgCopyTo::untickAll);

    FormCreate();
}

void dlgCopyTo::FormCreate()
{
    m_stores->clear();
    m_log->clear();
    m_pages->setCurrentWidget(m_stores);
    // The row's text becomes the first log line as well as the caption next to the buttons.
    m_log->appendPlainText(m_row.text());
    m_rowCaption->setText(m_row.text());
    try {
        // The shared table is opened on first use and refreshed afterwards, so stores added since
        // the last open appear. The loop moves that shared table's cursor.
        Table& master = m_context.database->storeMaster();
        if (!master.isOpen())
            master.open();
        else
            master.refresh();
        for (master.first(); !master.eof(); master.next()) {
            auto* item = new QTreeWidgetItem({master.field(QStringLiteral("M_Code")).asString(),
                                              master.field(QStringLiteral("M_Desc")).asString()});
            // Every store starts ticked.
            item->setCheckState(0, Qt::Checked);
            m_stores->addTopLevelItem(item);
        }
    } catch (const std::exception& error) {
        m_context.messages.error(QString::fromUtf8(error.what()));
    }
}

QStringList dlgCopyTo::tickedStores() const
{
    QStringList stores;
    for (int i = 0; i < m_stores->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_stores->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            stores << item->text(0);
    }
    return stores;
}

void dlgCopyTo::setTicks(bool ticked)
{
    for (int i = 0; i < m_stores->topLevelItemCount(); ++i)
        m_stores->topLevelItem(i)->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
}

void dlgCopyTo::tickAll()
{
    setTicks(true);
}

void dlgCopyTo::untickAll()
{
    setTicks(false);
}

void dlgCopyTo::okClick()
{
    const QStringList stores = tickedStores();
    // With nothing ticked the click is ignored and the store list stays on screen.
    if (stores.isEmpty())
        return;
    m_pages->setCurrentWidget(m_log);
    // All four buttons are disabled while copying, so the copy cannot be started twice and the
    // ticks cannot change mid-run.
    for (QPushButton* button : {m_ok, m_cancel, m_tickAll, m_untick})
        button->setEnabled(false);
    CopyJobToStores(m_context.database->QDBStock(), m_row, stores, [this](const QString& line) {
        m_log->appendPlainText(line);
        // Processing events lets the log repaint after each line, while user input is held back.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    // Only Cancel comes back, so after a copy the dialog can only be closed.
    m_cancel->setEnabled(true);
}

} // namespace tarnwick
