#pragma once

#include "model/UntStringIds.h"

#include <QString>
#include <optional>

// The program's numbered string table. Every text shown to the user is looked
// up here by its id; a text of several lines comes back with its lines joined
// by "\n".
QString LoadStr(int id);

// Whether the table holds the id; asking LoadStr for an id it lacks is a
// programming error that it reports as a critical message.
bool HasStr(int id);

// The languages of the table.
enum class TLanguage { English, French };

// The language of the interface: French under a French locale.
TLanguage InterfaceLanguage();
// The language LoadStr answers in on the calling thread: the interface's,
// unless a TCaptionLanguage holds another.
TLanguage CaptionLanguage();
// "en" or "fr"; and the language of such a code, none for another.
QString LanguageCode(TLanguage language);
std::optional<TLanguage> LanguageOfCode(const QString& code);

// While it lives, LoadStr on the thread that made it answers in the
// language: a report, picture or slides made in one language whatever the
// interface's. Scopes nest.
class TCaptionLanguage {
public:
    explicit TCaptionLanguage(TLanguage language);
    ~TCaptionLanguage();
    TCaptionLanguage(const TCaptionLanguage&) = delete;
    TCaptionLanguage& operator=(const TCaptionLanguage&) = delete;

private:
    std::optional<TLanguage> FBefore;
};

// The label, a colon and the value, as the language writes them: French
// puts a no-break space before the colon.
QString Labelled(const QString& label, const QString& value);

// The product name that "#1" stands for in the texts of the table.
inline constexpr const char* ProductName = "Merovan";
