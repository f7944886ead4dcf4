// SPDX-License-Identifier: GPL-3.0-or-later
// A server that misbehaves: garbage, wrong lengths, silence, huge messages, slow answers, crashes,
// and one that is not installed. The editor never waits past a deadline and keeps working.
#include "lspfixture.h"

#include <QElapsedTimer>
#include <QThread>

TEST_F(LspTest, GarbageAndWrongLengthsAreSkipped)
{
    useFake({}, 1500);
    EditComponent* ed = open("g.py", "text\n");
    QString error;
    EXPECT_EQ(ask(ed, "fake/typed", QJsonObject{}, &error).toString(), "typed");
    EXPECT_FALSE(client.log().contains("skipped"));  // a content type is no garbage
    EXPECT_EQ(ask(ed, "fake/garbage", QJsonObject{}, &error).toString(), "after garbage");
    EXPECT_EQ(error, "");
    EXPECT_TRUE(client.log().contains("bytes that are no message skipped")) << client.log().toStdString();

    // The message cut short is lost: its request runs into its deadline; what follows is read.
    ask(ed, "fake/wronglength", QJsonObject{}, &error);
    EXPECT_EQ(error, "timeout");
    EXPECT_TRUE(client.log().contains("an unreadable message")) << client.log().toStdString();
    EXPECT_TRUE(client.log().contains("]: still here")) << client.log().toStdString();
    EXPECT_EQ(serverText(ed), "text\n");  // the same process, still in step
}

TEST_F(LspTest, SilenceEndsInTimeoutsAndCancellation)
{
    useFake({"--stderr"}, 1500);
    EditComponent* ed = open("s.py", "x\n");
    QString error;
    ask(ed, "fake/silent", QJsonObject{}, &error);
    EXPECT_EQ(error, "timeout");
    EXPECT_TRUE(waitFor([&] { return client.log().contains("]: got $/cancelRequest"); }, 3000))
        << client.log().toStdString();
    EXPECT_TRUE(client.log().contains("fake/silent unanswered after 1500 ms"));

    // A request withdrawn before its slow answer: its callback is never called, and the answer
    // that comes later is dropped.
    bool called = false;
    const int id = client.request(ed, "fake/slow", QJsonObject{{"ms", 200}},
                                  [&](const QJsonValue&, const QString&) { called = true; });
    client.cancel(ed, id);
    EXPECT_EQ(ask(ed, "fake/slow", QJsonObject{{"ms", 100}}, &error).toString(), "slow");
    EXPECT_FALSE(called);
}

TEST_F(LspTest, AnswerAboutMovedTextIsDropped)
{
    useFake({"--stderr"});
    EditComponent* ed = open("m.py", "x\n");
    ASSERT_TRUE(waitFor([&] { return client.serverOf(ed)->ready(); }));
    QStringList heard;
    const int id = client.request(
        ed, "fake/slow", QJsonObject{{"ms", 300}},
        [&](const QJsonValue& r, const QString& e) { heard << r.toString() + "|" + e; }, LspClient::Stale::Drop);
    ASSERT_NE(id, 0);
    ed->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, 0UL, "y");
    client.document(ed)->flush();
    EXPECT_EQ(heard, QStringList{"|stale"});
    // The slow answer comes after all, and nobody hears of it.
    EXPECT_TRUE(waitFor([&] { return client.log().contains("]: got $/cancelRequest"); }));
    EXPECT_EQ(serverText(ed), "yx\n");
    EXPECT_EQ(heard, QStringList{"|stale"});

    // A request kept across changes is answered.
    bool answered = false;
    client.request(ed, "fake/slow", QJsonObject{{"ms", 50}},
                   [&](const QJsonValue&, const QString&) { answered = true; });
    ed->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, 0UL, "z");
    client.document(ed)->flush();
    EXPECT_TRUE(waitFor([&] { return answered; }));
}

TEST_F(LspTest, HugeMessageResetsTheConnection)
{
    useFake();
    EditComponent* ed = open("h.py", "bad\n");
    ASSERT_TRUE(waitFor([&] { return client.document(ed)->diagnosticsCurrent(); }));
    const qint64 first = client.serverOf(ed)->processId();
    QString error;
    ask(ed, "fake/huge", QJsonObject{{"mb", 100}}, &error);
    EXPECT_EQ(error, "server ended");
    EXPECT_TRUE(client.log().contains("a message of 104857600 bytes dropped")) << client.log().toStdString();
    EXPECT_TRUE(waitFor([&] { return !ProcessAlive(first); }, 3000));
    // Started afresh, with the document open again.
    ASSERT_TRUE(waitFor([&] { return client.serverOf(ed)->ready(); }, 5000));
    EXPECT_NE(client.serverOf(ed)->processId(), first);
    EXPECT_EQ(serverText(ed), "bad\n");
}

TEST_F(LspTest, CrashedServerRestartsThenGivesUp)
{
    useFake();
    EditComponent* ed = open("c.py", "one\n");
    const qint64 first = client.serverOf(ed)->processId();
    QString error;
    ask(ed, "fake/crash", QJsonObject{}, &error);
    EXPECT_EQ(error, "server ended");
    ASSERT_TRUE(waitFor([&] { return client.serverOf(ed)->ready(); }, 5000));
    EXPECT_NE(client.serverOf(ed)->processId(), first);
    ed->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, 0UL, "two ");
    EXPECT_EQ(serverText(ed), "two one\n");
    EXPECT_TRUE(console.isEmpty());

    // One that ends whenever a document opens: three restarts, then one message and quiet.
    useFake({"--crash-on-open"});
    EditComponent* other = open("sub/d.py", "x\n");
    LspServer* server = client.serverOf(other);
    ASSERT_NE(server, nullptr);
    EXPECT_TRUE(waitFor([&] { return server->quiet(); }, 8000)) << client.log().toStdString();
    ASSERT_EQ(console.size(), 1);
    EXPECT_EQ(console[0], "Jazykový server 'fake' opakovaně spadl, jazyk python zůstane bez serveru.");
    EXPECT_EQ(client.log().count("ended, started again"), 3 + 1);  // one of the first server
    EXPECT_EQ(client.request(other, "fake/text", QJsonObject{}, [](const QJsonValue&, const QString&) {}), 0);
}

TEST_F(LspTest, MissingServerIsToldOnceAndLanguagesWithoutOneCostNothing)
{
    TLanguageServers servers;
    servers.Servers = {{"nothing", "wox-no-such-server", {}, {"python"}, true},
                       {"off", "python3", {FakeServer()}, {"c"}, false}};
    client.setServers(servers);
    EditComponent* a = open("a.py", "x\n");
    EditComponent* b = open("b.py", "y\n");
    EditComponent* c = open("c.c", "int x;\n");
    EditComponent* t = open("t.txt", "z\n");
    EXPECT_EQ(console,
              QStringList{"Jazykový server 'wox-no-such-server' nebyl nalezen, jazyk python zůstane bez serveru."});
    for (EditComponent* ed : {a, b, c, t})
        EXPECT_EQ(client.document(ed), nullptr);
    EXPECT_TRUE(notes.isEmpty());
}

TEST_F(LspTest, OneServerPerRootStoppedWithItsLastDocument)
{
    useFake({"--stderr", "--child"});
    write("p1/.git/HEAD", "");
    write("p2/pyproject.toml", "");
    EditComponent* a = open("p1/src/a.py", "a\n");
    ASSERT_TRUE(waitFor([&] { return client.serverOf(a)->ready(); }));
    // A server that is ready hears of a new document from the event loop, not while it opens.
    EditComponent* b = open("p1/b.py", "b\n");
    EXPECT_EQ(client.document(b)->version(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(client.document(b)->version(), 1);
    EditComponent* c = open("p2/deep/c.py", "c\n");
    const qint64 one = client.serverOf(a)->processId();
    EXPECT_EQ(client.serverOf(b)->processId(), one);
    EXPECT_NE(client.serverOf(c)->processId(), one);
    EXPECT_EQ(client.serverOf(a)->root(), QDir(dir.path()).filePath("p1"));
    EXPECT_EQ(client.serverOf(c)->root(), QDir(dir.path()).filePath("p2"));
    const qint64 two = client.serverOf(c)->processId();

    // Standard error is in the log, by server and process.
    const QString first = QStringLiteral("fake[%1]: got ").arg(one);
    ASSERT_TRUE(waitFor([&] { return client.log().count(first + "textDocument/didOpen") == 2; }))
        << client.log().toStdString();

    editors[0].reset();  // a's window closes: its server still serves b
    EXPECT_EQ(client.documents().size(), 2u);
    ASSERT_TRUE(waitFor([&] { return client.log().contains(first + "textDocument/didClose"); }));
    EXPECT_TRUE(ProcessAlive(one));
    const QString firstChild = QStringLiteral("fake[%1]: child ").arg(one);
    ASSERT_TRUE(waitFor([&] { return client.log().contains(firstChild); }));
    const qint64 oneChild = client.log().section(firstChild, 1).section('\n', 0, 0).toLongLong();
    editors[1].reset();
    QElapsedTimer clock;
    clock.start();
    while ((ProcessAlive(one) || ProcessAlive(oneChild)) && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(ProcessAlive(one));
    EXPECT_FALSE(ProcessAlive(oneChild));  // the server exited by itself; its group went after it
    EXPECT_TRUE(ProcessAlive(two));
    // At exit, at once, with what the server started in its process group.
    const QString mark = QStringLiteral("fake[%1]: child ").arg(two);
    ASSERT_TRUE(waitFor([&] { return client.log().contains(mark); }));
    const qint64 child = client.log().section(mark, 1).section('\n', 0, 0).toLongLong();
    ASSERT_TRUE(ProcessAlive(child));
    client.stopAll();
    EXPECT_FALSE(ProcessAlive(two));
    clock.restart();
    while (ProcessAlive(child) && clock.elapsed() < 3000)  // reaped by whoever inherits it
        QThread::msleep(10);
    EXPECT_FALSE(ProcessAlive(child));
}

TEST_F(LspTest, FileAboveTheSizeLimitIsNotSent)
{
    TLanguageServers servers;
    servers.Servers = {{"fake", "python3", {FakeServer()}, {"python"}, true}};
    servers.SizeLimit = 1000;
    client.setServers(servers);
    EditComponent* big = open("big.py", QByteArray(1001, 'x'));
    EditComponent* small = open("small.py", QByteArray(1000, 'x'));
    EXPECT_EQ(client.document(big), nullptr);
    EXPECT_NE(client.document(small), nullptr);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes[0].startsWith("Soubor '" + QDir(dir.path()).filePath("big.py") + "' je větší než"));
}
