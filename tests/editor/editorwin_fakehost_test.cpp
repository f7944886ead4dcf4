// SPDX-License-Identifier: GPL-3.0-or-later
// An editor window against a fake host: no main window, only the host interface, whose console
// receives the window's lines and whose interpreter runs its hooks and the editor functions.
#include "editor/editorfunctions.h"
#include "editor/editorwindow.h"
#include "host/fakeworkbench.h"
#include "toolkit/editcomponent.h"

#include <QFile>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The fake with a document area: the windows it was given, the current one active.
class EditorHost : public FakeWorkbench {
public:
    EditorHost()
    {
        window.layout()->addWidget(&area);
        BuiltinList list;
        AddEditorBuiltins(list, this);
        RegisterHostBuiltins(GetInterpreter(), list);
    }
    TEditorForm *ActiveEditor() const override
    {
        QMdiSubWindow *sub = area.currentSubWindow();
        return sub ? qobject_cast<TEditorForm *>(sub->widget()) : nullptr;
    }
    QMdiSubWindow *AddEditorWindow(TEditorForm *editor) override
    {
        QMdiSubWindow *sub = area.addSubWindow(editor);
        sub->show();
        area.setActiveSubWindow(sub);
        return sub;
    }
    QMdiArea area;
};

TEST(EditorWindowWithFakeHost, LoadsEditsAndSavesThroughTheHost)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.txt");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("one\ntwo\n");
    }
    ScriptedDialogService dialogs;
    DialogServiceScope scope(&dialogs);
    EditorHost host;
    host.Window()->show();

    auto *ed = new TEditorForm(&host, path);
    ASSERT_FALSE(ed->LoadFailed());
    EXPECT_EQ(host.console, QStringList{QStringLiteral("Otevřen soubor '%1'").arg(path)});
    EXPECT_EQ(host.ActiveEditor(), ed);

    // Changes reach the host as signals of the window, not as calls.
    QSignalSpy modified(ed, &TEditorForm::modifiedChanged);
    QSignalSpy undo(ed, &TEditorForm::undoAvailable);
    QSignalSpy saved(ed, &TEditorForm::fileSaved);
    QTest::keyClicks(ed->Editor(), "x");
    EXPECT_TRUE(ed->Modified());
    ASSERT_FALSE(modified.isEmpty());
    EXPECT_TRUE(modified.last().first().toBool());
    ASSERT_FALSE(undo.isEmpty());
    EXPECT_TRUE(undo.last().first().toBool());

    // The save hook runs in the host's interpreter, where the editor functions reach the window
    // through the host they were registered with.
    EXPECT_EQ(host.Eval("(setq editor-on-save-file '(setq seen (editor-get-line 0)))"),
        "(setq seen (editor-get-line 0))");
    ASSERT_TRUE(ed->Save());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("xone\ntwo\n"));
    EXPECT_EQ(host.writes, QStringList{path});
    EXPECT_EQ(host.console.last(), QStringLiteral("Uložen soubor '%1'").arg(path));
    EXPECT_EQ(host.Eval("(progn seen)"), "\"xone\"");
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved.first().first().toString(), path);
    EXPECT_FALSE(modified.last().first().toBool());

    // A write the host refuses leaves the file as it was and is no save.
    host.refuseWrites = true;
    QTest::keyClicks(ed->Editor(), "y");
    EXPECT_FALSE(ed->Save());
    EXPECT_EQ(saved.size(), 1);
    EXPECT_TRUE(ed->Modified());
    EXPECT_TRUE(dialogs.requests.empty());
    ed->SetModified(false);
    delete ed->SubWindow();
}

}  // namespace
