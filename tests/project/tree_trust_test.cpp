// SPDX-License-Identifier: GPL-3.0-or-later
// A project file's "on-load" and "on-save" run only when the file is trusted for that code: the
// question in the editor, batch runs, the three ways of opening a project, and code that is the
// user's because a script of theirs put it there.
#include "tree_fixture.h"

#include "app/desktop.h"
#include "toolkit/codetrust.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <unistd.h>

namespace {

QString Wox() { return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).dir().filePath("wox"); }

// on-load counts loads, on-save counts saves.
const QByteArray Code = "(((\"on-load\" (setq loads (plus loads 1))) (\"on-save\" (setq saves (plus saves 1)))))";
const QByteArray ProjectText = "(" + Code + " (1 \"root\" nil t))\n";

enum class FileState { Untrusted, Trusted, Changed, ForeignOwner, GroupWritable, Never };

class TrustTreeTest : public TreeTest {
protected:
  void SetUp() override {
    TreeTest::SetUp();
    Eval("(progn (setq loads 0) (setq saves 0))");
  }
  TTrustStore& Store() { return TCodeTrust::Current().Store(); }
  QByteArray Canonical(const QString& name) const { return CanonicalPath(Path(name)); }
  // The digest trust in ProjectText is pinned to: its code as the project file prints it.
  static QByteArray Digest(const QByteArray& text) {
    LISP_Object* list = LISP_ReadText(text.constData());
    const QByteArray d = TrustDigest(QByteArray::fromStdString(TProject::CodeText(LISP_Car(list))));
    LISP_Release(list);
    return d;
  }

  // p.wox in the given state; false when that needs root and this is not.
  bool Prepare(FileState s) {
    QFile::remove(Path("p.wox"));
    const QByteArray changed = QByteArray(ProjectText).replace("plus loads 1", "plus loads 2");
    Write("p.wox", s == FileState::Changed ? changed : ProjectText);
    QFile::setPermissions(Path("p.wox"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    bool removed;
    Store().Forget(Canonical("p.wox"), &removed);
    if (s != FileState::Untrusted && s != FileState::Never) {
      EXPECT_TRUE(Store().Trust(Canonical("p.wox"), Digest(ProjectText)));
    }
    if (s == FileState::Never) {
      EXPECT_TRUE(Store().Deny(Canonical("p.wox")));
    }
    if (s == FileState::ForeignOwner) {
      if (geteuid() != 0) return false;
      EXPECT_EQ(chown(QFile::encodeName(Path("p.wox")).constData(), 65534, 65534), 0);
    }
    if (s == FileState::GroupWritable)
      QFile::setPermissions(Path("p.wox"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    return true;
  }
  int Questions() const {
    int n = 0;
    for (const auto& r : dialogs.requests) n += r.kind == ScriptedDialogService::Request::Choice;
    return n;
  }
  // The counts of loads and saves as "loads saves".
  std::string Counts() { return Eval("(str-cat (number-to-str loads) (str-cat \" \" (number-to-str saves)))"); }
};

TEST_F(TrustTreeTest, HooksRunOnlyForATrustedFile) {
  ASSERT_TRUE(QFileInfo(Wox()).isExecutable());
  const struct {
    const char* name;
    FileState state;
    bool asks, batchRuns;
    const char* says;
  } cases[] = {
      {"untrusted", FileState::Untrusted, true, false, "není mezi důvěryhodnými"},
      {"trusted", FileState::Trusted, false, true, ""},
      {"changed", FileState::Changed, true, false, "se změnil"},
      {"another user's", FileState::ForeignOwner, false, false, "soubor patří jinému uživateli"},
      {"group may write", FileState::GroupWritable, false, false, "smějí zapisovat i jiní"},
      {"never", FileState::Never, false, false, "se nespouští"},
  };
  const QString file = QFile::decodeName(Canonical("p.wox"));
  for (const auto& c : cases) {
    if (!Prepare(c.state)) {
      std::printf("[  SKIP    ] %s: needs root to give the file to another user\n", c.name);
      continue;
    }
    // The editor, answering "run and trust" when asked; a save runs on-save as well.
    Eval("(progn (setq loads 0) (setq saves 0))");
    dialogs.requests.clear();
    dialogs.choiceAnswers = {TCodeTrust::RunAndTrust};
    const int from = w->ConsoleLines().size();
    EXPECT_EQ(Eval("(project-open \"p.wox\")"), "t") << c.name;
    EXPECT_EQ(Questions(), c.asks ? 1 : 0) << c.name;
    const bool runs = c.asks || c.batchRuns;
    Eval("(project-save \"saved.wox\")");
    EXPECT_EQ(Counts(), runs ? (c.state == FileState::Changed ? "\"2 1\"" : "\"1 1\"") : "\"0 0\"") << c.name;
    if (!runs) {
      EXPECT_EQ(LinesFrom(from).filter(file).size(), 1) << c.name << LinesFrom(from).join(" | ").toStdString();
      EXPECT_EQ(LinesFrom(from).filter(QString::fromUtf8(c.says)).size(), 1) << c.name;
    }
    dialogs.choiceAnswers.clear();

    // A batch run: the same file in the same state, opened and saved.
    Prepare(c.state);
    Write("s.lsp", "(progn (setq loads 0) (setq saves 0) (project-open \"p.wox\") (project-save \"p2.wox\")"
                   " (str-cat (number-to-str loads) (str-cat \" \" (number-to-str saves))))");
    QProcess p;
    p.setWorkingDirectory(dir.path());
    p.start(Wox(), {"--batch", "s.lsp"});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty()) << c.name;
    EXPECT_EQ(lines.last(), c.batchRuns ? "\"1 1\"" : "\"0 0\"") << c.name << ": " << lines.join(" | ").toStdString();
    if (!c.batchRuns) {
      EXPECT_EQ(lines.filter(file).size(), 1) << c.name << ": " << lines.join(" | ").toStdString();
      EXPECT_EQ(lines.filter(QString::fromUtf8(c.says)).size(), 1) << c.name;
    }
  }
}

// Projekt › Otevřít…, the recent-projects menu and project-open all ask, each once per opening;
// declined, neither on-load nor on-save runs, and saving the untrusted code does not trust it.
TEST_F(TrustTreeTest, EveryWayOfOpeningAsks) {
  Prepare(FileState::Untrusted);
  TDesktop* desktop = TDesktop::Of(w);
  ASSERT_TRUE(desktop);
  const std::vector<std::pair<const char*, std::function<void()>>> ways = {
      {"project-open", [&] { Eval("(project-open \"p.wox\")"); }},
      {"Projekt › Otevřít…",
       [&] {
         dialogs.openAnswers = {{Path("p.wox")}};
         c->mnuProjectOpen->trigger();
       }},
      {"recent projects",
       [&] {
         desktop->RecentProjects.Add(Path("p.wox"));
         desktop->RecentProjectsMenu->Refresh();
         ASSERT_FALSE(desktop->RecentProjectsMenu->Actions().isEmpty());
         desktop->RecentProjectsMenu->Actions().first()->trigger();
       }},
  };
  for (const auto& [name, open] : ways) {
    dialogs.requests.clear();
    dialogs.choiceAnswers = {TCodeTrust::NotThisTime};
    open();
    EXPECT_EQ(Questions(), 1) << name;
    EXPECT_EQ(CanonicalPath(QString::fromStdString(project->FileName())), Canonical("p.wox")) << name;
    const QString question = dialogs.requests.empty() ? QString() : dialogs.requests.back().text;
    EXPECT_TRUE(question.contains(QFile::decodeName(Canonical("p.wox")))) << name;
    EXPECT_TRUE(question.contains("on-load: (setq loads (plus loads 1))")) << question.toStdString();
    c->CmdProjectSave();
    EXPECT_EQ(Counts(), "\"0 0\"") << name;
  }
  EXPECT_EQ(Store().Lookup(Canonical("p.wox"), Digest(ProjectText)), TTrustStore::Verdict::Unknown);
}

// Code that the user's scripts put into the project in this run is theirs: it runs, and the file
// saved with it is trusted for it. project-set still never runs on-load.
TEST_F(TrustTreeTest, TheUsersOwnCodeRunsAndSavingTrustsIt) {
  Eval("(setcar (project-get-prop-list) (quote ((\"on-load\" (setq loads (plus loads 1)))"
       " (\"on-save\" (setq saves (plus saves 1))))))");
  c->SaveProject(Path("mine.wox"));
  EXPECT_EQ(Counts(), "\"0 1\"");
  EXPECT_TRUE(c->OpenProject(Path("mine.wox")));
  EXPECT_EQ(Questions(), 0);
  EXPECT_EQ(Counts(), "\"1 1\"");

  EXPECT_EQ(Eval("(project-set (project-get))"), "t");
  EXPECT_EQ(Counts(), "\"1 1\"");

  // An untrusted file's on-load stays foreign when the user's script replaces only on-save: that
  // runs, but the saved file is not trusted for the other.
  Prepare(FileState::Untrusted);
  dialogs.choiceAnswers = {TCodeTrust::NotThisTime};
  EXPECT_TRUE(c->OpenProject(Path("p.wox")));
  Eval("(setcar (project-get-prop-list) (cons (car (car (project-get-prop-list)))"
       " (quote ((\"on-save\" (setq saves (plus saves 10)))))))");
  c->SaveProject(Path("p.wox"));
  EXPECT_EQ(Counts(), "\"1 11\"");
  dialogs.requests.clear();
  dialogs.choiceAnswers = {TCodeTrust::NotThisTime};
  EXPECT_TRUE(c->OpenProject(Path("p.wox")));
  EXPECT_EQ(Questions(), 1);
  EXPECT_EQ(Counts(), "\"1 11\"");
}

}  // namespace
