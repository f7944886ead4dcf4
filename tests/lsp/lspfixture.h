// SPDX-License-Identifier: GPL-3.0-or-later
// Shared set-up of the client's tests: an application, a folder of files, editors holding them
// and a client whose one server is the fake server of this folder (or a real one).
#pragma once

#include "lsp/lspclient.h"
#include "toolkit/editcomponent.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <signal.h>
#include <vector>

inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "test_lsp";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
}

inline QString FakeServer() { return QStringLiteral(WOX_SOURCE_DIR "/tests/lsp/fakeserver.py"); }

inline bool ProcessAlive(qint64 pid) { return pid > 0 && ::kill(pid_t(pid), 0) == 0; }

class LspTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApplication();
        QObject::connect(&client, &LspClient::consoleLine, [this](const QString& l) { console << l; });
        QObject::connect(&client, &LspClient::statusNote, [this](const QString& l) { notes << l; });
    }

    // The fake server for Python files, with these options; limits as given.
    void useFake(const QStringList& options = {}, int timeoutMs = 5000)
    {
        TLanguageServers servers;
        servers.Servers = {{"fake", "python3", QStringList{FakeServer()} + options, {"python"}, true}};
        servers.TimeoutMs = timeoutMs;
        client.setServers(servers);
    }

    QString write(const QString& name, const QByteArray& text)
    {
        const QString path = QDir(dir.path()).filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return path;
    }

    // An editor with the file's text, attached to the client.
    EditComponent* open(const QString& name, const QByteArray& text)
    {
        const QString path = write(name, text);
        editors.push_back(std::make_unique<EditComponent>());
        EditComponent* ed = editors.back().get();
        ed->loadFile(path);
        client.attach(ed, path);
        return ed;
    }

    // A request answered (or not) within ms: the result, or the error in *error.
    QJsonValue ask(EditComponent* ed, const QString& method, const QJsonValue& params, QString* error = nullptr,
                   int ms = 5000)
    {
        bool answered = false;
        QJsonValue result;
        QString why;
        const int id = client.request(ed, method, params, [&](const QJsonValue& r, const QString& e) {
            answered = true;
            result = r;
            why = e;
        });
        EXPECT_NE(id, 0) << "no server serves the document";
        client.wait([&] { return answered; }, ms);
        if (!answered)
            why = QStringLiteral("(no answer within the test's wait)");
        if (error)
            *error = why;
        return result;
    }

    QString serverText(EditComponent* ed)
    {
        return ask(ed, "fake/text", QJsonObject{{"uri", client.document(ed)->uri()}}).toString();
    }

    bool waitFor(const std::function<bool()>& done, int ms = 5000) { return client.wait(done, ms); }

    QTemporaryDir dir;
    LspClient client;
    std::vector<std::unique_ptr<EditComponent>> editors;
    QStringList console, notes;
};
