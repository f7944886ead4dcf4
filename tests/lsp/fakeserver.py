#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# A small language server for the client's tests. It keeps each document's text by applying the
# changes it is sent (whole or incremental, in the positions it negotiated), publishes one
# diagnostic for every "bad" in it, and misbehaves on request:
#   fake/text           answers the text it holds of params.uri (or params.textDocument.uri)
#   fake/slow           answers after params.ms milliseconds
#   fake/silent         never answers
#   fake/typed          answers with a Content-Type header before the length
#   fake/garbage        writes bytes that are no message, then answers
#   fake/wronglength    sends a message whose header gives the wrong length, then answers
#   fake/huge           announces a message of params.mb megabytes and sends it
#   fake/crash          ends at once, with status 3
# Options: --encoding utf-8|utf-16 (what it picks of the client's offer; utf-16 by default),
# --full-sync (asks for whole texts, and ends with status 5 on a change with a range),
# --crash-on-open (ends whenever a document is opened), --no-version (diagnostics carry no
# version), --stderr (writes a line to standard error for each message), --child (starts a
# `sleep` of its own and names its process on standard error: "child PID").
import json
import os
import sys
import time

args = sys.argv[1:]
encoding = args[args.index("--encoding") + 1] if "--encoding" in args else "utf-16"
crash_on_open = "--crash-on-open" in args
full_sync = "--full-sync" in args
no_version = "--no-version" in args
chatty = "--stderr" in args
texts = {}
if "--child" in args:
    import subprocess
    child = subprocess.Popen(["sleep", "60"])
    sys.stderr.write("child %d\n" % child.pid)
    sys.stderr.flush()
out = sys.stdout.buffer
inp = sys.stdin.buffer


def write(raw):
    out.write(raw)
    out.flush()


def send(message):
    body = json.dumps(message).encode()
    write(b"Content-Length: %d\r\n\r\n" % len(body) + body)


def offset(text, line, character):
    """The index into text of a protocol position."""
    lines = text.split("\n")
    if line >= len(lines):
        return len(text)
    start = sum(len(l) + 1 for l in lines[:line])
    units = lines[line].encode("utf-16-le" if encoding == "utf-16" else "utf-8")
    width = 2 if encoding == "utf-16" else 1
    prefix = units[: character * width].decode("utf-16-le" if encoding == "utf-16" else "utf-8", "ignore")
    return start + len(prefix)


def position(text, index):
    before = text[:index]
    line = before.count("\n")
    column = before[before.rfind("\n") + 1 :]
    units = len(column.encode("utf-16-le")) // 2 if encoding == "utf-16" else len(column.encode("utf-8"))
    return {"line": line, "character": units}


def publish(uri, version):
    text = texts[uri]
    diagnostics = []
    at = text.find("bad")
    while at >= 0:
        diagnostics.append({"range": {"start": position(text, at), "end": position(text, at + 3)},
                            "severity": 1 + len(diagnostics) % 4, "source": "fake",
                            "message": "bad word %d" % (len(diagnostics) + 1)})
        at = text.find("bad", at + 3)
    params = {"uri": uri, "diagnostics": diagnostics}
    if not no_version:
        params["version"] = version
    send({"jsonrpc": "2.0", "method": "textDocument/publishDiagnostics", "params": params})


def read():
    length = None
    while True:
        line = inp.readline()
        if not line:
            sys.exit(0)
        line = line.strip()
        if not line:
            break
        name, _, value = line.partition(b":")
        if name.lower() == b"content-length":
            length = int(value)
    return json.loads(inp.read(length))


while True:
    msg = read()
    method = msg.get("method")
    params = msg.get("params") or {}
    ident = msg.get("id")
    if chatty:
        sys.stderr.write("got %s\n" % method)
        sys.stderr.flush()
    if method == "initialize":
        offered = params["capabilities"].get("general", {}).get("positionEncodings", [])
        result = {"capabilities": {"textDocumentSync": 1 if full_sync else 2,
                                   "completionProvider": {"triggerCharacters": ["."]},
                                   "renameProvider": True}}
        if encoding in offered:
            result["capabilities"]["positionEncoding"] = encoding
        send({"jsonrpc": "2.0", "id": ident, "result": result})
    elif method == "textDocument/didOpen":
        if crash_on_open:
            sys.exit(4)
        doc = params["textDocument"]
        texts[doc["uri"]] = doc["text"]
        publish(doc["uri"], doc["version"])
    elif method == "textDocument/didChange":
        uri = params["textDocument"]["uri"]
        for change in params["contentChanges"]:
            if "range" in change:
                if full_sync:
                    sys.exit(5)
                text = texts[uri]
                r = change["range"]
                a = offset(text, r["start"]["line"], r["start"]["character"])
                b = offset(text, r["end"]["line"], r["end"]["character"])
                texts[uri] = text[:a] + change["text"] + text[b:]
            else:
                texts[uri] = change["text"]
        publish(uri, params["textDocument"]["version"])
    elif method == "textDocument/didClose":
        texts.pop(params["textDocument"]["uri"], None)
    elif method == "shutdown":
        send({"jsonrpc": "2.0", "id": ident, "result": None})
    elif method == "exit":
        sys.exit(0)
    elif method == "fake/text":
        uri = params.get("uri") or params["textDocument"]["uri"]
        send({"jsonrpc": "2.0", "id": ident, "result": texts.get(uri)})
    elif method == "fake/slow":
        time.sleep(params["ms"] / 1000.0)
        send({"jsonrpc": "2.0", "id": ident, "result": "slow"})
    elif method == "textDocument/completion":
        # Slow, so that a test can move on before it comes; one item a snippet.
        time.sleep(0.3)
        items = [{"label": "alpha", "insertText": "alpha"},
                 {"label": "beta(x)", "insertTextFormat": 2, "insertText": "beta(${1:x})$0"}]
        send({"jsonrpc": "2.0", "id": ident, "result": {"isIncomplete": False, "items": items}})
    elif method == "textDocument/rename":
        # Slow too: a test changes the other file meanwhile. The document and other.py beside it
        # get the new name at their start.
        time.sleep(0.5)
        uri = params["textDocument"]["uri"]
        other = uri.rsplit("/", 1)[0] + "/other.py"
        edit = [{"range": {"start": {"line": 0, "character": 0}, "end": {"line": 0, "character": 0}},
                 "newText": params["newName"] + " "}]
        send({"jsonrpc": "2.0", "id": ident, "result": {"changes": {uri: edit, other: edit}}})
    elif method == "fake/silent":
        pass
    elif method == "fake/typed":
        body = json.dumps({"jsonrpc": "2.0", "id": ident, "result": "typed"}).encode()
        write(b"Content-Type: application/vscode-jsonrpc; charset=utf-8\r\nContent-Length: %d\r\n\r\n" % len(body) + body)
    elif method == "fake/garbage":
        write(b"this is no header\r\n\r\n{]garbage")
        send({"jsonrpc": "2.0", "id": ident, "result": "after garbage"})
    elif method == "fake/wronglength":
        body = json.dumps({"jsonrpc": "2.0", "id": ident, "result": "lost"}).encode()
        write(b"Content-Length: %d\r\n\r\n" % (len(body) - 5) + body)
        send({"jsonrpc": "2.0", "id": ident + 1000, "result": "not asked"})
        send({"jsonrpc": "2.0", "method": "window/logMessage", "params": {"type": 3, "message": "still here"}})
    elif method == "fake/huge":
        size = params["mb"] * 1024 * 1024
        write(b"Content-Length: %d\r\n\r\n" % size)
        chunk = b" " * (1 << 20)
        try:
            for _ in range(params["mb"]):
                write(chunk)
        except BrokenPipeError:
            pass
    elif method == "fake/crash":
        os._exit(3)
    elif ident is not None:
        send({"jsonrpc": "2.0", "id": ident, "error": {"code": -32601, "message": "unknown " + str(method)}})
