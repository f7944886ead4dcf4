// SPDX-License-Identifier: GPL-3.0-or-later
// EditComponent: the parts of the editing component tied to the widget's events and Scintilla's notices.
#include "editcomponent.h"

#include <QAccessibleWidget>
#include <QInputMethodEvent>
#include <QKeyEvent>

namespace {

// QScintilla's accessibility support recounts characters from the start of the document on
// every edit and caret move, which costs about a second per key at the end of a 100 MB
// file. A plain widget interface keeps screen readers informed of the widget alone.
QAccessibleInterface *plainAccessible(const QString &, QObject *object)
{
    if (auto *w = qobject_cast<QsciScintillaBase *>(object))
        return new QAccessibleWidget(w, QAccessible::EditableText);
    return nullptr;
}

} // namespace

EditComponent::PlainAccessibility::PlainAccessibility()
{
    static bool installed = false;
    if (!installed) {
        // Installed after QScintilla's own factory (made by the first widget), so it is
        // asked first.
        QAccessible::installFactory(plainAccessible);
        installed = true;
    }
}

EditComponent::EditComponent(QWidget *parent)
    : QsciScintilla(parent), m_document(*this), m_undo(*this), m_view(*this, m_document),
      m_commands(*this, m_document, m_undo, m_view)
{
    // Only the notifications we use: with insert and delete notifications on, QScintilla
    // does work proportional to the document's size on every edit.
    SendScintilla(SCI_SETMODEVENTMASK, (unsigned long)(SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE));
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this, &EditComponent::onScnModified);
    connect(this, &QsciScintillaBase::SCN_SAVEPOINTLEFT, this, [this] { emitModifiedIfChanged(); });
    connect(this, &QsciScintillaBase::SCN_SAVEPOINTREACHED, this, [this] { emitModifiedIfChanged(); });
    connect(this, &QsciScintillaBase::SCN_ZOOM, this, [this] { m_view.zoomed(); });
}

EditComponent::~EditComponent() = default;

// ---------------------------------------------------------------------------------------
// Widget events

bool EditComponent::event(QEvent *e)
{
    if (e->type() == QEvent::ShortcutOverride) {
        if (EditCommander::takesShortcut(static_cast<QKeyEvent *>(e))) {
            e->accept();
            return true;
        }
        return QWidget::event(e);
    }
    return QsciScintilla::event(e);
}

void EditComponent::keyPressEvent(QKeyEvent *e)
{
    m_commands.keyPressed(e);
}

void EditComponent::inputMethodEvent(QInputMethodEvent *e)
{
    if (e->commitString().isEmpty()) {
        QsciScintilla::inputMethodEvent(e);  // composing: QScintilla shows the pre-edit text
        return;
    }
    const QString text = e->commitString();
    QInputMethodEvent rest(e->preeditString(), e->attributes());
    QsciScintilla::inputMethodEvent(&rest);  // removes the pre-edit text
    m_commands.textCommitted(text);
    e->accept();
}

void EditComponent::resizeEvent(QResizeEvent *e)
{
    const CaretSight sight = m_view.caretSight();
    QsciScintilla::resizeEvent(e);
    m_view.keepInSight(sight);
}

bool EditComponent::focusNextPrevChild(bool)
{
    return false;  // Tab is an editing command
}

// ---------------------------------------------------------------------------------------
// Changes and the modified flag

void EditComponent::onScnModified(int position, int type, const char *text, int length, int, int, int, int, int, int)
{
    m_document.noteChange(type, position, text, length);
    m_undo.noteChange(type);
    if (!(type & (SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE)) || m_editPending)
        return;
    m_editPending = true;
    QMetaObject::invokeMethod(this, [this] {
        m_editPending = false;
        m_view.fitGutter();
        emit textEdited();
    }, Qt::QueuedConnection);
}

void EditComponent::emitModifiedIfChanged()
{
    const bool now = documentModified();
    if (now != m_lastModified) {
        m_lastModified = now;
        emit modifiedChanged(now);
    }
}

void EditComponent::setDocumentModified(bool modified)
{
    flushPendingLines();
    m_document.setModified(modified);
    emitModifiedIfChanged();
}

// ---------------------------------------------------------------------------------------
// Files

TextFileResult EditComponent::loadFile(const QString& path, bool forHighlighter, std::optional<TextEncoding> encoding)
{
    flushPendingLines();
    // The load empties the undo history: an undo step still open (a script run's edits, when the
    // run reloads the file) ends first, or the document would be asked to end a step it forgot.
    m_undo.closeStep();
    const TextFileResult r = m_document.load(path, forHighlighter || highlighter(), encoding);
    if (r.ok) {
        m_commands.clearMarkers();
        m_view.fitGutter();
        SendScintilla(SCI_GOTOPOS, 0UL);
    }
    emitModifiedIfChanged();
    return r;
}

void EditComponent::setHighlighter(QsciLexer* lexer)
{
    if (m_document.hasStyleBytes() != (lexer != nullptr)) {
        // The new document starts no undo step: what the open group changed so far is a step,
        // and the typing before does not go on into the next key.
        flushPendingLines();
        m_undo.closeStep();
        m_undo.breakTyping();
        m_document.setStyleBytes(lexer != nullptr);
    }
    m_view.setHighlighter(lexer);
    emitModifiedIfChanged();
}

TextFileResult EditComponent::saveFile(const QString &path, bool asUtf8)
{
    flushPendingLines();
    const TextFileResult r = m_document.save(path, asUtf8);
    if (r.ok)
        emitModifiedIfChanged();
    return r;
}
