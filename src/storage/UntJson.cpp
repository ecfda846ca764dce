/*
 * Writes a project as a JSON document and reads one back, refusing whatever the document could not
 * hold as it is. ProjectJson writes a root of format name, version, title, comment, headings,
 * factors and conclusions, with each text passed through XmlText and each comment in both its
 * stored form and plain text. ReadProjectJson drops a leading byte-order mark, parses with the
 * toolkit's reader, refuses members given twice by scanning the raw bytes, then walks the tree
 * with TObjectReader. Each error names its path, such as "factors[2].mark". Factors must be read
 * before conclusions, whose couplings are checked against factor positions.
 */
#include "storage/UntJson.h"

#include "model/UntStrings.h"
#include "storage/UntErrors.h"
#include "storage/UntIO.h"
#include "storage/UntUtils.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <array>
#include <initializer_list>
#include <limits>
#include <utility>
#include <vector>

namespace {

// The value of the root's "format" member; a document with any other value is refused as not a
// project.
const QLatin1String FormatName("merovan-project");

// Comments list in their stored form, whose "<BR>" joins the lines an
// editor wrote.
const QLatin1String LineJoint("<BR>");

// The lines of a comment in its stored form. The form writes a carriage
// return inside a line as "<BR>" too, and would write a raw one so: each ends
// a line, save one before a line feed, which is a CR LF inside a line (no
// line starts with a line feed), as project files read it. Every "<BR>" taken
// for the end of a line gave a comment holding a CR LF a line more each time
// it came back.
QStringList StoredLines(const QString& stored) {
    // Matches a carriage return not followed by a line feed. For "a<BR>b\r\nc" the replace gives
    // "a\rb\r\nc", and the split yields "a" and "b\r\nc", so the CR LF stays inside its line.
    static const QRegularExpression lineEnd(QStringLiteral("\r(?!\n)"));
    // The replace works on a copy, since the argument is const.
    return QString(stored).replace(LineJoint, QStringLiteral("\r")).split(lineEnd);
}

// Marked noreturn so that callers such as TypeOfWord may end on it without a return; the message
// is the resource string with the place and detail filled in.
[[noreturn]] void Refuse(int id, const QString& place, const QString& detail = {}) {
    throw EStorageError(FillTemplate(LoadStr(id), place, detail));
}

// An empty place gives the bare name, as the root's members have: "format". Otherwise "factors[0]"
// and "type" give "factors[0].type".
QString Member(const QString& place, const QString& name) {
    return place.isEmpty() ? Printable(name) : place + QLatin1Char('.') + Printable(name);
}

// "factors" and 2 give "factors[2]".
QString Element(const QString& place, qsizetype index) {
    return place + QLatin1Char('[') + QString::number(index) + QLatin1Char(']');
}

// The reader takes "rtf" when it is there and falls back to "text" only without it.
QJsonObject CommentJson(const QStringList& lines) {
    return {{QStringLiteral("rtf"), XmlText(LinesToStoredText(lines))},
            {QStringLiteral("text"), CommentText(lines)}};
}

// Reads the members of one object, naming the place of whatever is wrong.
class TObjectReader {
public:
    // A non-object is refused at once, so every later member lookup works on an object.
    TObjectReader(const QJsonValue& value, QString place) : FPlace(std::move(place)) {
        if (!value.isObject())
            Refuse(StrJsonObjectExpected, FPlace);
        FObject = value.toObject();
    }

    const QString& Place() const { return FPlace; }
    const QJsonObject& Members() const { return FObject; }

    // A member outside the list is a mistake that would otherwise lose data
    // without a word.
    void OnlyMembers(std::initializer_list<const char*> known) const {
        // The first key not in the list is refused, with its full path.
        for (const QString& key : FObject.keys())
            if (std::ranges::none_of(known, [&key](const char* name) { return key == name; }))
                Refuse(StrJsonUnknown, Member(FPlace, key));
    }

    bool Has(const char* name) const { return FObject.contains(QLatin1String(name)); }

    // Every typed getter goes through here, so a missing member is refused before its kind is
    // checked.
    QJsonValue Required(const char* name) const {
        if (!Has(name))
            Refuse(StrJsonMissing, Member(FPlace, QLatin1String(name)));
        return FObject.value(QLatin1String(name));
    }

    QString Text(const char* name) const { return TextOf(Required(name), At(name)); }
    std::int32_t Integer(const char* name) const { return IntegerOf(Required(name), At(name)); }
    QJsonArray List(const char* name) const { return ListOf(Required(name), At(name)); }

    QString At(const char* name) const { return Member(FPlace, QLatin1String(name)); }

    // Writing passes every text through XmlText, so a text that XmlText would change could not
    // come back as it was read; only texts it leaves untouched are accepted.
    static QString TextOf(const QJsonValue& value, const QString& place) {
        if (!value.isString())
            Refuse(StrJsonTextExpected, place);
        QString text = value.toString();
        if (XmlText(text) != text)
            Refuse(StrJsonControlCharacter, place);
        return text;
    }

    static std::int32_t IntegerOf(const QJsonValue& value, const QString& place) {
        // The lowest 64-bit value serves as the mark of "not an integer". A JSON number equal to
        // it is refused either way, being outside the 32-bit range.
        constexpr qint64 none = std::numeric_limits<qint64>::min();
        // toInteger gives the default for a string, a fraction such as 3.5, or any non-number.
        // 2147483648 passes this step but fails the range test.
        const qint64 number = value.toInteger(none);
        if (number == none || number < std::numeric_limits<std::int32_t>::min() ||
            number > std::numeric_limits<std::int32_t>::max())
            Refuse(StrJsonIntegerExpected, place);
        return static_cast<std::int32_t>(number);
    }

    static QJsonArray ListOf(const QJsonValue& value, const QString& place) {
        if (!value.isArray())
            Refuse(StrJsonListExpected, place);
        return value.toArray();
    }

    // The comments of the owner: its stored rich text, or else lines made
    // from its plain text; "text" is derived from "rtf" where both are.
    QStringList Comment() const {
        // An owner with no "comment" member has no comment lines.
        if (!Has("comment"))
            return {};
        const TObjectReader comment(FObject.value(QLatin1String("comment")), At("comment"));
        comment.OnlyMembers({"rtf", "text"});
        if (!comment.Has("rtf"))
            return comment.Has("text") ? PlainTextToLines(comment.Text("text")) : QStringList();
        const QString rtf = comment.Text("rtf");
        // Splitting an empty string would give one empty line; an empty "rtf" gives none instead.
        return rtf.isEmpty() ? QStringList() : StoredLines(rtf);
    }

private:
    QString FPlace;
    QJsonObject FObject;
};

// Tries each type from stStrength through stThreat against its word, so the word must be one of
// the four that TypeWord gives.
std::int32_t TypeOfWord(const QString& word, const QString& place) {
    for (std::int32_t type = stStrength; type <= stThreat; ++type)
        if (word == QLatin1String(TypeWord(type)))
            return type;
    Refuse(StrJsonBadType, place);
}

// Both bounds are inclusive.
void CheckMark(std::int32_t mark, const QString& place) {
    if (mark < mkLow || mark > mkHigh)
        Refuse(StrJsonBadMark, place);
}

// The project is new and empty when this runs, so the factor at array index i lands at Items
// position i, the position couplings name. Without "mark" the item keeps whatever a new TTOWSItem
// holds.
void ReadFactors(const QJsonArray& factors, TProject& project) {
    for (qsizetype i = 0; i < factors.size(); ++i) {
        const TObjectReader factor(factors[i], Element(QStringLiteral("factors"), i));
        factor.OnlyMembers({"type", "name", "mark", "comment"});
        auto item = std::make_unique<TTOWSItem>();
        item->SwotType = TypeOfWord(factor.Text("type"), factor.At("type"));
        item->Name = factor.Text("name");
        if (factor.Has("mark")) {
            item->Mark = factor.Integer("mark");
            CheckMark(item->Mark, factor.At("mark"));
        }
        item->Comments = factor.Comment();
        project.Items.push_back(std::move(item));
    }
}

// Runs after ReadFactors, since each coupling is checked against the factors already in Items.
// remarks may be null, and then a coupling of unusual types is kept without a word.
void ReadConclusions(const QJsonArray& conclusions, TProject& project, QStringList* remarks) {
    for (qsizetype i = 0; i < conclusions.size(); ++i) {
        const TObjectReader conclusion(conclusions[i], Element(QStringLiteral("conclusions"), i));
        conclusion.OnlyMembers({"name", "comment", "couplings"});
        auto guideline = std::make_unique<TGuideline>();
        guideline->Name = conclusion.Text("name");
        guideline->Comments = conclusion.Comment();
        const QJsonArray couplings =
            conclusion.Has("couplings") ? conclusion.List("couplings") : QJsonArray();
        for (qsizetype j = 0; j < couplings.size(); ++j) {
            const QString place = Element(conclusion.At("couplings"), j);
            const QJsonArray pair = couplings[j].toArray();
            // Anything but a list of exactly two elements is refused as a coupling.
            if (!couplings[j].isArray() || pair.size() != 2)
                Refuse(StrJsonBadCoupling, place);
            std::array<std::int32_t, 2> positions{};
            for (qsizetype k = 0; k < 2; ++k) {
                // Both elements must be 32-bit integers naming existing positions in Items, each
                // refused at its own path, such as "conclusions[0].couplings[1][0]".
                positions[k] = TObjectReader::IntegerOf(pair[k], Element(place, k));
                if (!project.IsValidPosition(positions[k]))
                    Refuse(StrJsonNoFactor, Element(place, k));
            }
            // Project files keep such a coupling, which no view or report
            // shows; it stays, but the user hears of it.
            const std::int32_t internal = project.Items[positions[0]]->SwotType;
            const std::int32_t external = project.Items[positions[1]]->SwotType;
            // The first factor must be a strength or weakness and the second an opportunity or
            // threat, by the order stStrength, stWeakness, stOpportunity, stThreat that TypeWord's
            // table follows. A pair [opportunity, strength] gets a remark.
            if (remarks && (internal < stStrength || internal > stWeakness ||
                            external < stOpportunity || external > stThreat))
                *remarks << FillTemplate(LoadStr(StrJsonCouplingKept), place);
            guideline->AddCouple(positions[0], positions[1]);
        }
        project.Guidelines.push_back(std::move(guideline));
    }
}

// The text of the JSON string whose opening quote is at the position, which
// is left at its closing quote.
QString StringAt(const QByteArray& text, qsizetype& at) {
    // at starts on the opening quote. run marks the start of the bytes not yet decoded, and flush
    // appends them as UTF-8 up to at.
    QString decoded;
    qsizetype run = ++at;
    const auto flush = [&] {
        decoded += QString::fromUtf8(text.constData() + run, at - run);
    };
    // There is no bounds check. The text was already accepted by the toolkit's reader, so every
    // string is closed and every escape complete.
    for (; text[at] != '"'; ++at) {
        if (text[at] != '\\')
            continue;
        flush();
        // Bytes before the backslash are flushed first, so the decoded escape follows them in
        // order.
        const char escape = text[++at];
        // The two tables match index by index: 'n' is at index 5 in both, giving a line feed.
        static const QByteArray plain = "\"\\/bfnrt";
        static const QString meant = QStringLiteral("\"\\/\b\f\n\r\t");
        if (escape == 'u') {
            // The four hex digits become one UTF-16 unit. A character beyond the basic plane
            // arrives as two such escapes, and both units are appended in turn. The step of four
            // leaves at on the last digit.
            decoded += QChar(static_cast<char16_t>(text.mid(at + 1, 4).toUShort(nullptr, 16)));
            at += 4;
        } else {
            // The toolkit's reader lets an unknown escape stand for its character.
            const qsizetype which = plain.indexOf(escape);
            decoded += which < 0 ? QChar::fromLatin1(escape) : meant[which];
        }
        // The undecoded bytes resume after the escape.
        run = at + 1;
    }
    flush();
    return decoded;
}

// The reader keeps the last of members given twice: the others would be lost
// without a word. The text is well-formed JSON.
void RefuseRepeatedMembers(const QByteArray& text) {
    // One level per open object or list. Place is the container's path, Names holds the member
    // names seen, Name is the member being read, and Index counts elements by their commas. Child
    // gives the path of the value being read.
    struct TLevel {
        bool IsObject;
        QString Place;
        QSet<QString> Names;
        QString Name;
        qsizetype Index = 0;
        QString Child() const { return IsObject ? Member(Place, Name) : Element(Place, Index); }
    };
    std::vector<TLevel> levels;
    bool nameNext = false;
    // StringAt consumes each string whole, so brackets, commas and quotes inside strings are never
    // taken for structure.
    for (qsizetype at = 0; at < text.size(); ++at) {
        switch (text[at]) {
        case '{':
        case '[':
            // The root's place is empty; a nested container takes the path of the member or
            // element that holds it.
            levels.push_back(
                {text[at] == '{', levels.empty() ? QString() : levels.back().Child(), {}, {}, 0});
            // In an object the first string is a name; in a list no string is.
            nameNext = levels.back().IsObject;
            break;
        case '}':
        case ']':
            levels.pop_back();
            break;
        case ',':
            // After a comma an object expects a name again, and a list moves on to its next
            // element.
            nameNext = levels.back().IsObject;
            ++levels.back().Index;
            break;
        case '"': {
            const qsizetype start = at;
            const QString name = StringAt(text, at);
            // The flag is cleared on every string, so the value string after a name's colon is
            // never taken for a name.
            if (!std::exchange(nameNext, false))
                break;
            TLevel& level = levels.back();
            level.Name = name;
            // The error gives the member's path and the location of its second occurrence in the
            // text.
            if (level.Names.contains(name))
                throw EStorageError(FillTemplate(LoadStr(StrJsonDuplicate), level.Child(),
                                                 TextLocation(text, start)));
            level.Names.insert(name);
            break;
        }
        default:
            break;
        }
    }
}

} // namespace

// Gives null for any type outside stStrength through stThreat, which callers test for.
const char* TypeWord(std::int32_t swotType) {
    static constexpr std::array<const char*, 4> words = {"strength", "weakness", "opportunity",
                                                         "threat"};
    return swotType >= stStrength && swotType <= stThreat ? words[swotType - stStrength] : nullptr;
}

// Refuses, before writing, a factor that the reader would refuse, with the same messages and
// paths, such as "factors[3].mark".
void CheckExportable(const TTOWSItem& item, std::size_t position) {
    const QString place = Element(QStringLiteral("factors"), static_cast<qsizetype>(position));
    if (!TypeWord(item.SwotType))
        Refuse(StrJsonBadType, Member(place, QStringLiteral("type")));
    CheckMark(item.Mark, Member(place, QStringLiteral("mark")));
}

// Every heading from 1 through TLabels::Count is written, empty or not. Every factor carries a
// mark, and each coupling is written as the pair [Index1, Index2].
QByteArray ProjectJson(const TProject& project) {
    QJsonObject headings;
    for (int number = 1; number <= TLabels::Count; ++number)
        headings.insert(QString::number(number), XmlText(project.Labels.Value(number)));

    QJsonArray factors;
    for (std::size_t i = 0; i < project.Items.size(); ++i) {
        const TTOWSItem& item = *project.Items[i];
        // One bad factor stops the whole export with an error, so no partial document is produced.
        CheckExportable(item, i);
        factors.append(QJsonObject{{QStringLiteral("type"), QLatin1String(TypeWord(item.SwotType))},
                                   {QStringLiteral("name"), XmlText(item.Name)},
                                   {QStringLiteral("mark"), item.Mark},
                                   {QStringLiteral("comment"), CommentJson(item.Comments)}});
    }

    QJsonArray conclusions;
    for (const auto& guideline : project.Guidelines) {
        QJsonArray couplings;
        for (const TTOWSCouple& couple : guideline->Couples)
            couplings.append(QJsonArray{couple.Index1, couple.Index2});
        conclusions.append(
            QJsonObject{{QStringLiteral("name"), XmlText(guideline->Name)},
                        {QStringLiteral("comment"), CommentJson(guideline->Comments)},
                        {QStringLiteral("couplings"), couplings}});
    }

    const QJsonObject root{{QStringLiteral("format"), FormatName},
                           {QStringLiteral("version"), JsonFormatVersion},
                           {QStringLiteral("title"), XmlText(project.Title)},
                           {QStringLiteral("comment"), CommentJson(project.Comments)},
                           {QStringLiteral("headings"), headings},
                           {QStringLiteral("factors"), factors},
                           {QStringLiteral("conclusions"), conclusions}};
    // The toolkit's reader drops a byte-order mark that opens a text, taking
    // it for the mark of the document; escaped, it stays.
    return QJsonDocument(root).toJson(QJsonDocument::Indented).replace("\xEF\xBB\xBF", "\\ufeff");
}

// remarks may be null. Each refusal throws EStorageError, so the caller gets a whole project or
// none.
std::unique_ptr<TProject> ReadProjectJson(const QByteArray& json, QStringList* remarks) {
    // Some Windows programs open their UTF-8 with a byte-order mark.
    const QByteArray text = json.startsWith("\xEF\xBB\xBF") ? json.sliced(3) : json;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    // The error carries the reader's message and the location of its offset.
    if (error.error != QJsonParseError::NoError)
        throw EStorageError(FillTemplate(LoadStr(StrNotJson), error.errorString(),
                                         TextLocation(text, error.offset)));
    // A top-level list or scalar is refused as lacking "format".
    if (!document.isObject())
        Refuse(StrJsonMissing, QStringLiteral("format"));
    // Runs only after the parse succeeded, which StringAt's lack of bounds checks depends on.
    RefuseRepeatedMembers(text);

    // An empty place gives the root's members bare paths.
    const TObjectReader root(document.object(), QString());
    root.OnlyMembers(
        {"format", "version", "title", "comment", "headings", "factors", "conclusions"});
    // The format is checked before the version, so a foreign document is named as such instead of
    // as an unknown version.
    if (root.Text("format") != FormatName)
        Refuse(StrJsonNotProject, root.At("format"));
    const std::int32_t version = root.Integer("version");
    // A version of 0, or one above JsonFormatVersion, is refused with the number as the detail.
    if (version < 1 || version > JsonFormatVersion)
        Refuse(StrJsonUnknownVersion, root.At("version"), QString::number(version));

    auto project = std::make_unique<TProject>();
    if (root.Has("title"))
        project->Title = root.Text("title");
    project->Comments = root.Comment();
    if (root.Has("headings")) {
        // "headings" must be an object; each key must be a number from 1 through TLabels::Count.
        const TObjectReader headings(root.Required("headings"), root.At("headings"));
        for (auto at = headings.Members().begin(); at != headings.Members().end(); ++at) {
            bool isNumber = false;
            const int number = at.key().toInt(&isNumber);
            const QString place = Member(headings.Place(), at.key());
            // The key must read back exactly as it is written: "01" and "+1" parse as 1 but are
            // refused as unknown members.
            if (!isNumber || number < 1 || number > TLabels::Count ||
                at.key() != QString::number(number))
                Refuse(StrJsonUnknown, place);
            project->Labels.SetValue(number, TObjectReader::TextOf(at.value(), place));
        }
    }
    // Factors are read first, because the conclusions' couplings name their positions.
    if (root.Has("factors"))
        ReadFactors(root.List("factors"), *project);
    if (root.Has("conclusions"))
        ReadConclusions(root.List("conclusions"), *project, remarks);
    // What could not be saved is refused now, not when the user saves.
    StorableContent(*project);
    return project;
}
