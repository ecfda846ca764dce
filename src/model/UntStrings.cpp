/*
 * Loads numbered texts from JSON resources and answers lookups in the calling thread's language.
 * Two tables are built on first use: the English one, and the English one with the French texts
 * read over it, so an id French lacks falls back to English. A thread-local override, set and
 * restored by TCaptionLanguage, takes precedence over the locale's language.
 */
#include "model/UntStrings.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QtDebug>

namespace {

// Reads a table of the resources into the given one, replacing its texts.
void ReadTable(const QString& path, QHash<int, QString>& table) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCritical("The string table resource %s is missing", qPrintable(path));
        return;
    }
    QJsonParseError error;
    // On a parse error the object is empty, so the loop below adds nothing and the table keeps
    // what it held.
    const QJsonObject root = QJsonDocument::fromJson(file.readAll(), &error).object();
    if (error.error != QJsonParseError::NoError)
        qCritical("The string table is not valid JSON: %s", qPrintable(error.errorString()));
    for (auto it = root.begin(); it != root.end(); ++it) {
        bool isNumber = false;
        const int id = it.key().toInt(&isNumber);
        if (!isNumber) {
            qCritical("The string table has a key that is no number: %s", qPrintable(it.key()));
            continue;
        }
        // An array of lines becomes one text: ["a", "b"] is stored as "a\nb".
        if (it.value().isArray()) {
            QStringList lines;
            for (const QJsonValue& line : it.value().toArray())
                lines << line.toString();
            table.insert(id, lines.join(QLatin1Char('\n')));
        } else {
            // insert replaces an id already present, which is how the French table overrides the
            // English texts.
            table.insert(id, it.value().toString());
        }
    }
}

// The English table, with the French texts over it for a French locale.
QHash<int, QString> MakeTable(bool french) {
    QHash<int, QString> table;
    ReadTable(QStringLiteral(":/strings/strings.json"), table);
    if (french)
        ReadTable(QStringLiteral(":/strings/strings.fr.json"), table);
    return table;
}

thread_local std::optional<TLanguage> ThreadLanguage;

const QHash<int, QString>& Table() {
    static const QHash<int, QString> english = MakeTable(false);
    static const QHash<int, QString> french = MakeTable(true);
    // The table is chosen on each call, so a thread inside a TCaptionLanguage scope reads its
    // language while other threads keep the interface's.
    return CaptionLanguage() == TLanguage::French ? french : english;
}

} // namespace

TLanguage InterfaceLanguage() {
    return QLocale().language() == QLocale::French ? TLanguage::French : TLanguage::English;
}

TLanguage CaptionLanguage() {
    return ThreadLanguage.value_or(InterfaceLanguage());
}

QString LanguageCode(TLanguage language) {
    return language == TLanguage::French ? QStringLiteral("fr") : QStringLiteral("en");
}

std::optional<TLanguage> LanguageOfCode(const QString& code) {
    for (const TLanguage language : {TLanguage::English, TLanguage::French})
        if (code == LanguageCode(language))
            return language;
    return std::nullopt;
}

// FBefore keeps the outer scope's value, or none, so the destructor restores it and nested scopes
// unwind in order.
TCaptionLanguage::TCaptionLanguage(TLanguage language) : FBefore(ThreadLanguage) {
    ThreadLanguage = language;
}

TCaptionLanguage::~TCaptionLanguage() {
    ThreadLanguage = FBefore;
}

QString LoadStr(int id) {
    const auto it = Table().constFind(id);
    if (it == Table().constEnd()) {
        qCritical("The string table has no text of id %d", id);
        // A missing id 42 shows as "<42>".
        return QStringLiteral("<%1>").arg(id);
    }
    return *it;
}

bool HasStr(int id) {
    return Table().contains(id);
}

QString Labelled(const QString& label, const QString& value) {
    return label + LoadStr(StrColon) + value;
}
