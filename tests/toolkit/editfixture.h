// SPDX-License-Identifier: GPL-3.0-or-later
// Shared set-up of the toolkit tests: an application object and an editor whose text and
// caret are written as one string, "|" standing for the caret and "^" for the selection's
// anchor.
#pragma once

#include "toolkit/editcomponent.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "test_toolkit";
    static char *argv[] = {name, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
}

class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureApplication();
        ed = std::make_unique<EditComponent>();
        ed->resize(400, 300);
    }

    // Sets text and caret (and selection) from the marked-up form.
    void set(const QString &marked)
    {
        QString text = marked;
        int caret = text.indexOf('|');
        text.remove(caret, 1);
        int anchor = text.indexOf('^');
        if (anchor >= 0) {
            text.remove(anchor, 1);
            if (anchor < caret)
                --caret;
        } else {
            anchor = caret;
        }
        ed->setText(text);
        const long a = text.left(anchor).toUtf8().size(), c = text.left(caret).toUtf8().size();
        ed->SendScintilla(QsciScintillaBase::SCI_SETSEL, (unsigned long)a, c);
        ed->SendScintilla(QsciScintillaBase::SCI_CHOOSECARETX);
        ed->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    }

    // The text with the caret and, when there is a selection, the anchor marked.
    QString get() const
    {
        const QByteArray bytes = ed->text().toUtf8();
        const long caret = ed->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
        const long anchor = ed->SendScintilla(QsciScintillaBase::SCI_GETANCHOR);
        QByteArray out = bytes;
        if (anchor != caret) {
            out.insert(std::max(anchor, caret), anchor > caret ? '^' : '|');
            out.insert(std::min(anchor, caret), anchor > caret ? '|' : '^');
        } else {
            out.insert(caret, '|');
        }
        return QString::fromUtf8(out);
    }

    std::unique_ptr<EditComponent> ed;
};
