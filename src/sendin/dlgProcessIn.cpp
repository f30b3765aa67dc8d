/*
 * The send-in dialog builds a SendInRun from the application context, hands it to TransferDialog,
 * and adds a read-only cost setting and four progress labels below the store list. The base class
 * drives the run and calls stationStarted, packageStarted and stepStarted as it advances. Each
 * call fills its own label and clears the finer ones below it, and afterRun blanks them all.
 */
#include "sendin/dlgProcessIn.h"

#include "data/dmDatabase.h"
#include "sendin/SendInRun.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace tarnwick {

dlgProcessIn::dlgProcessIn(AppContext& context, QWidget* parent)
    : TransferDialog(context, std::make_unique<SendInRun>(context.values, *context.database, context.clock),
                     TransferDialogKind::DataSendIn, QStringLiteral("dlgProcessIn"),
                     QStringLiteral("[Tarnwick] - [Data in]"), parent)
{
    // The setting is shown for information only; it is changed in Setup Tools.
    auto* options = new QFrame(this);
    options->setObjectName(QStringLiteral("PanelOption"));
    auto* optionsLayout = new QHBoxLayout(options);
    m_cbPluCOST = new QCheckBox(QStringLiteral("Excl Stock's Cost"), options);
    m_cbPluCOST->setObjectName(QStringLiteral("cbPluCOST"));
    optionsLayout->addWidget(m_cbPluCOST);
    optionsLayout->addStretch(1);
    // Disabling the frame keeps the box visible but unchangeable; its state comes from the run's
    // settings in FormCreate.
    options->setEnabled(false);
    addBelowList(options);

    auto* progress = new QGridLayout;
    m_lblStation = new QLabel(this);
    m_lblStation->setObjectName(QStringLiteral("lblStation"));
    m_lblStation->setStyleSheet(QStringLiteral("font-weight: bold;"));
    m_lblStore = new QLabel(this);
    m_lblStore->setObjectName(QStringLiteral("lblStoreProgress"));
    m_lblPackage = new QLabel(this);
    m_lblPackage->setObjectName(QStringLiteral("lblPackage"));
    m_lblJob = new QLabel(this);
    m_lblJob->setObjectName(QStringLiteral("lblJob"));
    // The station name sits to the left of the store line on the top row; the package and job
    // lines stack under the store line in the stretching column.
    progress->addWidget(m_lblStation, 0, 0);
    progress->addWidget(m_lblStore, 0, 1);
    progress->addWidget(m_lblPackage, 1, 1);
    progress->addWidget(m_lblJob, 2, 1);
    progress->setColumnStretch(1, 1);
    progress->setContentsMargins(8, 0, 8, 0);
    addBelowList(progress);

    FormCreate();
}

dlgProcessIn::~dlgProcessIn() = default;

SendInRun& dlgProcessIn::run()
{
    // The cast rests on the run given to the base in the constructor being a SendInRun.
    return static_cast<SendInRun&>(transferRun());
}

void dlgProcessIn::FormCreate()
{
    // When the run cannot be opened, the box stays unchecked and the labels keep their empty
    // state.
    if (!openRun())
        return;
    m_cbPluCOST->setChecked(run().settings().excludeStockCost);
    m_lblStation->clear();
}

void dlgProcessIn::stationStarted(int number, int count, const QString& station)
{
    m_lblStore->setText(QStringLiteral("Store %1 of %2: %3").arg(number).arg(count).arg(station));
    m_lblStation->clear(); // it named the previous store's package
    m_lblPackage->clear();
    m_lblJob->clear();
}

void dlgProcessIn::packageStarted(const QString& station, const QString& package, int number, int count)
{
    m_lblStation->setText(station);
    m_lblPackage->setText(QStringLiteral("Package %1 of %2: %3").arg(number).arg(count).arg(package));
    m_lblJob->clear();
}

void dlgProcessIn::stepStarted(const QString& text)
{
    m_lblJob->setText(text);
}

void dlgProcessIn::afterRun()
{
    // Lines left from the last store and package would read as a run still going on.
    for (QLabel* line : {m_lblStation, m_lblStore, m_lblPackage, m_lblJob})
        line->clear();
}

} // namespace tarnwick
