// SPDX-License-Identifier: GPL-3.0-or-later
// languageservers.cpp — the default servers and their settings as a list.
#include "options/languageservers.h"

#include "lisp/lisp.h"

namespace {

// Conses from the last item to the first, since each new pair goes in front: for {"a", "b"}, "b"
// goes onto nil and then "a" before it, giving (a b). No items give nil.
LISP_Object* Strings(const QStringList& items) {
  LISP_Object* list = LISP_NIL;
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    list = LISP_ConsTake(LISP_MakeString(it->toUtf8().constData()), list);
  return list;
}

// Fills out as it goes, so a false return can leave it partly filled; SetList passes only fields
// of a scratch server. The length check must come first, because the loop follows the cdr links
// without testing them.
bool ReadStrings(LISP_Object* list, QStringList& out) {
  if (LISP_ListLength(list) < 0) return false;
  out.clear();
  for (LISP_Object* p = list; p != LISP_NIL; p = p->link.cdr) {
    LISP_Object* item = p->data.car;
    if (item->type != LISP_STRING) return false;
    out << QString::fromUtf8(item->data.text);
  }
  return true;
}

// Does not check the length: the caller must know that the list has more than n elements.
LISP_Object* Nth(LISP_Object* list, int n) {
  while (n-- > 0) list = list->link.cdr;
  return list->data.car;
}

}  // namespace

std::vector<TLanguageServer> TLanguageServers::Defaults() {
  return {
      {QStringLiteral("clangd"), QStringLiteral("clangd"), {}, {QStringLiteral("c"), QStringLiteral("cpp")}, true},
      {QStringLiteral("pylsp"), QStringLiteral("pylsp"), {}, {QStringLiteral("python")}, true},
  };
}

LISP_Object* TLanguageServers::GetList() const {
  LISP_Object* servers = LISP_NIL;
  for (auto it = Servers.rbegin(); it != Servers.rend(); ++it) {
    // An entry is built from its last field to its first: on, languages, arguments, command, name.
    LISP_Object* entry = LISP_ConsTake(LISP_AddRef(it->Enabled ? LISP_T : LISP_NIL), LISP_NIL);
    entry = LISP_ConsTake(Strings(it->Languages), entry);
    entry = LISP_ConsTake(Strings(it->Arguments), entry);
    entry = LISP_ConsTake(LISP_MakeString(it->Command.toUtf8().constData()), entry);
    entry = LISP_ConsTake(LISP_MakeString(it->Name.toUtf8().constData()), entry);
    servers = LISP_ConsTake(entry, servers);
  }
  // Numbers have 32 bits: a larger limit is written as the largest one.
  const long long limit = SizeLimit > 0x7fffffffLL ? 0x7fffffffLL : SizeLimit;
  return LISP_ConsTake(LISP_MakeNumber(int32_t(limit)), LISP_ConsTake(LISP_MakeNumber(TimeoutMs), servers));
}

bool TLanguageServers::SetList(LISP_Object* list) {
  if (LISP_ListLength(list) < 2) return false;
  LISP_Object* limit = Nth(list, 0);
  LISP_Object* timeout = Nth(list, 1);
  // A size limit of 0 is accepted, but a timeout must be above 0.
  if (limit->type != LISP_NUMBER || limit->data.number < 0 || timeout->type != LISP_NUMBER || timeout->data.number <= 0)
    return false;
  std::vector<TLanguageServer> servers;
  // Starts after the limit and the timeout; the length check above guarantees both pairs. With
  // just those two elements the loop does not run and the server list becomes empty.
  for (LISP_Object* p = list->link.cdr->link.cdr; p != LISP_NIL; p = p->link.cdr) {
    LISP_Object* e = p->data.car;
    if (LISP_ListLength(e) != 5) return false;
    TLanguageServer s;
    LISP_Object* name = Nth(e, 0);
    LISP_Object* command = Nth(e, 1);
    LISP_Object* on = Nth(e, 4);
    if (name->type != LISP_STRING || command->type != LISP_STRING || (on != LISP_T && on != LISP_NIL)) return false;
    s.Name = QString::fromUtf8(name->data.text);
    s.Command = QString::fromUtf8(command->data.text);
    if (!ReadStrings(Nth(e, 2), s.Arguments) || !ReadStrings(Nth(e, 3), s.Languages)) return false;
    s.Enabled = on == LISP_T;
    servers.push_back(s);
  }
  // The members change only here, after the last check that can return false.
  Servers = servers;
  SizeLimit = limit->data.number;
  TimeoutMs = timeout->data.number;
  return true;
}
