/*
 * Implements the log window of one run, which reports each step both as a screen line and as a
 * record in the month's event table. AddLogRecord takes one timestamp from the EventLogWriter so
 * the line and the record carry the same time. It appends the line, has the writer store the
 * record, places the window beside its run's dialog the first time, then brings the window to the
 * front. The close image only hides the window, and the next AddLogRecord shows it again.
 * ClearLogText empties only the text box.
 */
#include "log/dlgMessage.h"

#include "base/WindowPlacement.h"
#include "chrome/CloseImage.h"
#include "chrome/ErrorColour.h"
#include "chrome/WindowEdge.h"

#include <QLabel>
#include <QScreen>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>

namespace tarnwick {

namespace {
const QString WindowColour = QStringLiteral("#004080");
// Height of the title strip, also the side of the square close image; the text box starts below
// it.
constexpr int TitleHeight = 25;
// Gap to the left, right and bottom of the text box.
constexpr int Margin = 8;
} // namespace

dlgMessage::dlgMessage(EventLogTable& table, const Clock& clock, MessageService& messages, QWidget* parent)
    : QWidget(parent), m_writer(table, clock, messages)
{
    setObjectName(QStringLiteral("dlgMessage"));
    // Qt::Window makes it a top-level window of its own even though it has a parent.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFixedSize(WindowWidth, WindowHeight);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("QWidget#dlgMessage { background: %1; }").arg(WindowColour));

    // Titled after the run's dialog, so that a clerk can tell whose log it is.
    const QString owner = parent != nullptr ? parent->window()->windowTitle() : QString();
    // An owner titled "Send Out" gives "Send Out - Log"; with no owner, or an untitled one, the
    // title is just "Log".
    setWindowTitle(owner.isEmpty() ? QStringLiteral("Log") : owner + QStringLiteral(" - Log"));
    m_title = new QLabel(windowTitle(), this);
    m_title->setObjectName(QStringLiteral("lblTitle"));
    // The title spans the full width except the close image's square at the right.
    m_title->setGeometry(0, 0, WindowWidth - TitleHeight, TitleHeight);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setStyleSheet(QStringLiteral("color: white; font: bold 10pt \"Verdana\";"));

    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("ImageButtonClose"));
    m_close->setIcon(CloseImage());
    m_close->setAutoRaise(true);
    m_close->setGeometry(WindowWidth - TitleHeight, 0, TitleHeight, TitleHeight);
    // Hidden, not freed: the run keeps writing to it and the next record shows it again.
    connect(m_close, &QToolButton::clicked, this, &QWidget::hide);

    m_text = new QTextEdit(this);
    m_text->setObjectName(QStringLiteral("RichEdit1"));
    m_text->setReadOnly(true);
    m_text->setAcceptRichText(false);
    // No wrapping, so a long SQL text or path stays on one line.
    m_text->setLineWrapMode(QTextEdit::NoWrap);
    // With the fixed size this is 776 by 540 pixels.
    m_text->setGeometry(Margin, TitleHeight, WindowWidth - 2 * Margin, WindowHeight - TitleHeight - Margin);
    AddWindowEdge(this);
}

dlgMessage::~dlgMessage() = default;

void dlgMessage::AddLogRecord(const QString& store, const QString& logKind, int errorFlag,
                              const QString& message, const QString& description)
{
    // One moment serves both the screen line and the record.
    const QDateTime moment = m_writer.now();
    // Only a flag of exactly LogError draws the line in red.
    appendLine(ScreenLine(moment.time(), store, logKind, errorFlag, description), errorFlag == LogError);
    m_writer.writeRecord(moment, store, logKind, errorFlag, message, description);
    update();
    // Placed once only; later records leave the window where it is.
    if (!m_placed)
        placeBesideOwner();
    show();
    raise();
    // Focus and ensureCursorVisible scroll to the newest line, where appendLine left the cursor.
    m_text->setFocus();
    m_text->ensureCursorVisible();
}

void dlgMessage::placeBesideOwner()
{
    // Set before the checks, so a window without an owner or screen is not tried again.
    m_placed = true;
    QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    QScreen* screen = owner != nullptr ? owner->screen() : this->screen();
    if (owner == nullptr || screen == nullptr)
        return;
    move(PositionBeside(owner->frameGeometry(), frameGeometry().size(), screen->availableGeometry()));
}

void dlgMessage::ClearLogText()
{
    m_text->clear();
}

QString dlgMessage::logText() const
{
    return m_text->toPlainText();
}

void dlgMessage::appendLine(const QString& line, bool error)
{
    // Inserted as plain text: descriptions carry SQL and paths, which must not be read as markup.
    QTextCursor cursor(m_text->document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    // The error red is chosen from the text box's base colour.
    if (error)
        format.setForeground(ErrorTextColour(m_text->palette().color(QPalette::Base)));
    // A new block only when text exists already, so the first line does not follow an empty one.
    if (!m_text->document()->isEmpty())
        cursor.insertBlock(QTextBlockFormat(), format);
    cursor.insertText(line, format);
    // Moving the view's cursor to the end lets ensureCursorVisible scroll to the new line.
    m_text->setTextCursor(cursor);
}

} // namespace tarnwick
