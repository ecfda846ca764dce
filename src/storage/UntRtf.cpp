/*
 * Converts between RTF and a small document model of paragraphs made of runs that carry bold,
 * italic and underline. Reading goes through TRtfLexer, which cuts the text into tokens, and
 * TRtfReader, which keeps one format state per group on a stack, skips destination groups and
 * appends each character to the last paragraph, joining it to the last run when the format
 * matches. Writing goes the other way: line breaks inside runs become paragraph marks, format
 * control words are written only where a run differs from the one before, and characters outside
 * ASCII become hex or Unicode escapes. Text that does not start with "{\rtf" goes through
 * ReadPlainText instead, and SameComments compares two comments by reading both.
 */
#include "storage/UntRtf.h"

#include "storage/UntUtils.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringView>
#include <algorithm>
#include <array>
#include <utility>

namespace {

// Indexed by the code minus 0x80, for codes 0x80 to 0x9F; entries of 0xFFFD mark codes that
// Cp1252Code refuses to write back.
constexpr std::array<char16_t, 32> Cp1252High = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// Groups whose content is never text.
bool IsDestination(QStringView word) {
    // Matched against the control word's letters without the backslash, and only when the word is
    // the first token of a group, as ControlWord checks.
    static const QStringList destinations = {
        "fonttbl",  "colortbl",  "stylesheet",        "info",      "pict",
        "object",   "header",    "headerl",           "headerr",   "headerf",
        "footer",   "footerl",   "footerr",           "footerf",   "footnote",
        "fldinst",  "listtable", "listoverridetable", "rsidtbl",   "generator",
        "xmlnstbl", "themedata", "latentstyles",      "datastore", "revtbl",
        "filetbl",  "pgdsctbl",  "colorschememapping"};
    return destinations.contains(word);
}

// Reads one string once through Read; the lexer keeps only a view of the text, so the string must
// outlive the reader.
class TRtfReader {
public:
    explicit TRtfReader(const QString& text) : FLexer(text) {}

    // Starts with one empty paragraph so AddText always has one to append to. Each mark opens
    // another, so "a\par b" gives two paragraphs; when a mark was the last thing read, its empty
    // paragraph is dropped, so "a\par" gives one. Text with no content still yields one empty
    // paragraph.
    TRtfDocument Read() {
        FDocument.emplace_back();
        while (!FLexer.AtEnd())
            Step();
        if (FEndedWithMark && FDocument.back().empty())
            FDocument.pop_back();
        return std::move(FDocument);
    }

private:
    // Copied onto FStack at each "{" and restored at "}", so formats, skipping and the fallback
    // length all end with their group. A nested group inside a skipped one starts from a copy with
    // Skip set, so it is skipped too.
    struct TState {
        bool Bold = false;
        bool Italic = false;
        bool Underline = false;
        bool Skip = false;
        int FallbackLength = 1;
    };

    void Step() {
        const TRtfToken token = FLexer.Next();
        // FGroupStart holds only for the token right after "{"; the exchange clears it for every
        // other token, so destinations count only as a group's first token.
        const bool groupStart = std::exchange(FGroupStart, false);
        switch (token.Kind) {
        case TRtfTokenKind::GroupOpen:
            FStack.push_back(FState);
            FGroupStart = true;
            break;
        case TRtfTokenKind::GroupClose:
            // An unmatched "}" keeps the current state instead of popping an empty stack.
            if (!FStack.empty()) {
                FState = FStack.back();
                FStack.pop_back();
            }
            break;
        case TRtfTokenKind::ControlWord:
            ControlWord(token, groupStart);
            break;
        case TRtfTokenKind::ControlSymbol:
            ControlSymbol(token.Symbol, groupStart);
            break;
        case TRtfTokenKind::HexEscape:
            // A malformed "\'" has Code -1 and adds nothing; what follows it is lexed as its own
            // tokens.
            if (token.Code >= 0)
                AddText(Cp1252Char(token.Code));
            break;
        case TRtfTokenKind::Text:
            // Raw line breaks in the source are not text in RTF; only marks such as "\par" make
            // paragraphs.
            for (const QChar c : token.Source)
                if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
                    AddText(c);
            break;
        }
    }

    void ControlSymbol(QChar symbol, bool groupStart) {
        const TRtfSymbol meaning = RtfSymbol(symbol);
        switch (meaning.Meaning) {
        case TRtfSymbolMeaning::Character:
            AddText(meaning.Character);
            break;
        case TRtfSymbolMeaning::ParagraphMark:
            ParagraphMark();
            break;
        case TRtfSymbolMeaning::Destination:
            // "\*" skips the whole group only as its first token, as in "{\*\foo ...}", so unknown
            // destinations vanish with their content.
            if (groupStart)
                FState.Skip = true;
            break;
        case TRtfSymbolMeaning::Nothing:
            break;
        }
    }

    void ControlWord(const TRtfToken& token, bool groupStart) {
        // Name includes the backslash, so for "\b0" this leaves "b".
        const QStringView word = token.Name.mid(1);
        if (groupStart && IsDestination(word)) {
            FState.Skip = true;
            return;
        }
        if (const std::optional<QChar> character = RtfUnicodeEscape(token)) {
            AddText(*character);
            FLexer.SkipFallback(FState.FallbackLength);
            return;
        }
        if (const std::optional<int> count = RtfFallbackCount(token)) {
            FState.FallbackLength = *count;
            return;
        }
        // A word without a number turns its format on, "\b" as "\b1"; "\b0" has Parameter "0",
        // Value 0, and turns it off.
        const bool on = token.Parameter.isEmpty() || token.Value() != 0;
        if (word == u"par" || word == u"line") {
            ParagraphMark();
        } else if (word == u"plain") {
            FState.Bold = FState.Italic = FState.Underline = false;
        } else if (word == u"b") {
            FState.Bold = on;
        } else if (word == u"i") {
            FState.Italic = on;
        } else if (word == u"ulnone") {
            FState.Underline = false;
        } else if (word.startsWith(u"ul") && word != u"ulc") {
            FState.Underline = on;
        } else if (word == u"tab") {
            AddText(QLatin1Char('\t'));
        } else if (word == u"emdash") {
            AddText(QChar(0x2014));
        } else if (word == u"endash") {
            AddText(QChar(0x2013));
        } else if (word == u"bullet") {
            AddText(QChar(0x2022));
        } else if (word == u"lquote") {
            AddText(QChar(0x2018));
        } else if (word == u"rquote") {
            AddText(QChar(0x2019));
        } else if (word == u"ldblquote") {
            AddText(QChar(0x201C));
        } else if (word == u"rdblquote") {
            AddText(QChar(0x201D));
        }
    }

    // Marks inside skipped groups are ignored, so a "\par" in a header group does not split the
    // body.
    void ParagraphMark() {
        if (FState.Skip)
            return;
        FDocument.emplace_back();
        FEndedWithMark = true;
    }

    void AddText(QChar c) {
        // The Unicode line and paragraph separators become marks before the skip check, which
        // ParagraphMark makes itself.
        if (c == QChar(0x2028) || c == QChar(0x2029)) {
            ParagraphMark();
            return;
        }
        // Control characters other than the tab are no text.
        if (FState.Skip || (c.unicode() < 0x20 && c != QLatin1Char('\t')))
            return;
        // Any kept character clears the flag, so Read drops the last empty paragraph only when a
        // mark came last.
        FEndedWithMark = false;
        TRtfParagraph& paragraph = FDocument.back();
        const TRtfRun format{{}, FState.Bold, FState.Italic, FState.Underline};
        // Starts a new run only when the format changes; "a{\b b}c" gives the runs "a", bold "b"
        // and "c".
        if (paragraph.empty() || !paragraph.back().SameFormat(format))
            paragraph.push_back(format);
        paragraph.back().Text += c;
    }

    TRtfLexer FLexer;
    TState FState;
    std::vector<TState> FStack;
    bool FGroupStart = false;
    bool FEndedWithMark = false;
    TRtfDocument FDocument;
};

// The Windows-1252 code of the character, or -1 when the code page lacks it.
int Cp1252Code(QChar c) {
    // Codes 0xA0 to 0xFF are the same in Latin-1 and Windows-1252; others are looked up in the
    // table, where index i gives code 0x80 + i. The check for 0xFFFD keeps the replacement
    // character itself from matching an empty slot.
    if (c.unicode() >= 0xA0 && c.unicode() <= 0xFF)
        return c.unicode();
    const auto found = std::ranges::find(Cp1252High, c.unicode());
    return found != Cp1252High.end() && *found != 0xFFFD
               ? 0x80 + static_cast<int>(found - Cp1252High.begin())
               : -1;
}

// Drops control characters other than tab, as the reader ignores them. Braces and backslashes are
// escaped so they stay text; hex digits are lower case and padded, so 0xE9 gives "\'e9".
void WriteText(QString& out, const QString& text) {
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
        case '{':
        case '}':
            out += QLatin1Char('\\');
            out += c;
            break;
        case '<':
            // Keeps a typed "<BR>" from being read as a line separator of the
            // stored form.
            out += QStringLiteral("\\'3c");
            break;
        default:
            if (c.unicode() < 0x20 && c != QLatin1Char('\t')) {
                continue;
            } else if (c.unicode() < 0x80) {
                out += c;
            } else if (const int code = Cp1252Code(c); code >= 0) {
                // Readers that know only the code page, the reading filter
                // first, keep hex escapes and drop Unicode ones.
                out += QStringLiteral("\\'") + QString::number(code, 16).rightJustified(2, u'0');
            } else {
                out += QStringLiteral("\\u") + QString::number(static_cast<qint16>(c.unicode())) +
                       QLatin1Char('?');
            }
        }
    }
}

bool IsLineBreak(QChar c) {
    return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0x2028) ||
           c == QChar(0x2029);
}

// The same document with every line break inside a run made a paragraph mark.
TRtfDocument SplitAtLineBreaks(const TRtfDocument& document) {
    // "\r\n" counts as one break, so a run "a\r\nb" gives two paragraphs, "a" and "b", both
    // keeping the run's format. Empty pieces are not pushed, so a break at a run's end leaves an
    // empty paragraph rather than an empty run.
    TRtfDocument result;
    for (const TRtfParagraph& paragraph : document) {
        result.emplace_back();
        for (const TRtfRun& run : paragraph) {
            TRtfRun piece = run;
            piece.Text.clear();
            for (qsizetype i = 0; i < run.Text.size(); ++i) {
                const QChar c = run.Text[i];
                if (!IsLineBreak(c)) {
                    piece.Text += c;
                    continue;
                }
                if (c == QLatin1Char('\r') && i + 1 < run.Text.size() &&
                    run.Text[i + 1] == QLatin1Char('\n'))
                    ++i;
                if (!piece.Text.isEmpty())
                    result.back().push_back(piece);
                piece.Text.clear();
                result.emplace_back();
            }
            if (!piece.Text.isEmpty())
                result.back().push_back(piece);
        }
    }
    return result;
}

} // namespace

TRtfDocument ReadPlainText(const QString& text) {
    TRtfDocument document;
    // The pattern tries "\r\n" first so it splits once; "a\n\n" gives "a", "" and "", and dropping
    // the last gives two paragraphs, "a" and an empty one. Empty text splits into one empty
    // string, which is dropped, giving an empty document.
    QStringList lines =
        text.split(QRegularExpression(QStringLiteral("\r\n|[\r\n\\x{2028}\\x{2029}]")));
    if (lines.back().isEmpty())
        lines.removeLast();
    for (const QString& line : lines) {
        QString kept;
        for (const QChar c : line)
            if (c.unicode() >= 0x20 || c == QLatin1Char('\t'))
                kept += c;
        document.emplace_back();
        if (!kept.isEmpty())
            document.back().push_back({kept});
    }
    return document;
}

// Text tokens keep the default kind Text. A backslash that ends the text becomes a control symbol
// with a null Symbol, which RtfSymbol maps to Nothing. In "\li-20 x" the word gets Name "\li",
// Parameter "-20" and Delimited, its space taken into Source; in "\b-x" the "-" has no digit after
// it, so the parameter is empty and "-x" is lexed as text.
TRtfToken TRtfLexer::Next() {
    TRtfToken token;
    const qsizetype start = FPos;
    const QChar c = FText[FPos++];
    const auto isDelimiter = [](QChar c) {
        return c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}');
    };
    if (c == QLatin1Char('{')) {
        token.Kind = TRtfTokenKind::GroupOpen;
    } else if (c == QLatin1Char('}')) {
        token.Kind = TRtfTokenKind::GroupClose;
    } else if (c != QLatin1Char('\\')) {
        while (FPos < FText.size() && !isDelimiter(FText[FPos]))
            ++FPos;
    } else if (AtEnd()) {
        token.Kind = TRtfTokenKind::ControlSymbol;
    } else if (IsAsciiLetter(FText[FPos])) {
        token.Kind = TRtfTokenKind::ControlWord;
        while (FPos < FText.size() && IsAsciiLetter(FText[FPos]))
            ++FPos;
        const qsizetype nameEnd = FPos;
        if (FPos + 1 < FText.size() && FText[FPos] == QLatin1Char('-') &&
            IsAsciiDigit(FText[FPos + 1]))
            ++FPos;
        while (FPos < FText.size() && IsAsciiDigit(FText[FPos]))
            ++FPos;
        token.Name = FText.mid(start, nameEnd - start);
        token.Parameter = FText.mid(nameEnd, FPos - nameEnd);
        token.Delimited = FPos < FText.size() && FText[FPos] == QLatin1Char(' ');
        FPos += token.Delimited ? 1 : 0;
    } else if (FText[FPos] == QLatin1Char('\'')) {
        token.Kind = TRtfTokenKind::HexEscape;
        ++FPos;
        const int high = FPos < FText.size() ? HexValue(FText[FPos]) : -1;
        const int low = FPos + 1 < FText.size() ? HexValue(FText[FPos + 1]) : -1;
        // With either digit missing, Code stays -1 and only "\'" is consumed.
        if (high >= 0 && low >= 0) {
            token.Code = high * 16 + low;
            FPos += 2;
        }
    } else {
        token.Kind = TRtfTokenKind::ControlSymbol;
        token.Symbol = FText[FPos++];
    }
    token.Source = FText.mid(start, FPos - start);
    return token;
}

long long TRtfToken::Value() const {
    long long value = 0;
    for (const QChar c : Parameter)
        if (IsAsciiDigit(c) && value < 1'000'000'000)
            value = value * 10 + (c.unicode() - '0');
    return Parameter.startsWith(QLatin1Char('-')) ? -value : value;
}

void TRtfLexer::SkipFallback(int count) {
    // Each pass lexes one token, then sets FPos back to start + taken, so only the part of a text
    // token that counts is consumed: with count 1, text "?abc" loses "?" and keeps "abc". Line
    // breaks are passed over without counting. Braces and other control sequences take nothing and
    // end the skip, left for the reader.
    while (count > 0 && !AtEnd()) {
        const qsizetype start = FPos;
        const TRtfToken token = Next();
        qsizetype taken = 0;
        if (token.Kind == TRtfTokenKind::Text) {
            // Line breaks are no characters of RTF's text, nor of a fallback.
            for (; taken < token.Source.size() && count > 0; ++taken)
                if (token.Source[taken] != QLatin1Char('\r') &&
                    token.Source[taken] != QLatin1Char('\n'))
                    --count;
        } else if (token.Kind == TRtfTokenKind::HexEscape &&
                   (token.Code >= 0 || start + 3 < FText.size())) {
            // A malformed "\'" still counts as four characters when four remain, since other
            // programs put such escapes in a fallback.
            taken = 4;
            --count;
        } else {
            count = 0;
        }
        FPos = start + taken;
    }
}

std::optional<QChar> RtfUnicodeEscape(const TRtfToken& token) {
    if (token.Kind != TRtfTokenKind::ControlWord || token.Name != u"\\u" ||
        token.Parameter.isEmpty())
        return std::nullopt;
    const long long value = token.Value();
    return QChar(static_cast<char16_t>(value < 0 ? value + 65536 : value));
}

std::optional<int> RtfFallbackCount(const TRtfToken& token) {
    if (token.Kind != TRtfTokenKind::ControlWord || token.Name != u"\\uc" ||
        token.Parameter.isEmpty())
        return std::nullopt;
    return static_cast<int>(std::clamp(token.Value(), 0LL, 16LL));
}

TRtfSymbol RtfSymbol(QChar symbol) {
    using enum TRtfSymbolMeaning;
    // A backslash before a line break is how some writers put "\par". Other
    // symbols, such as the optional hyphen "\-", stand for nothing here.
    static constexpr std::array<std::pair<char16_t, TRtfSymbol>, 8> Symbols = {{
        {u'\\', {Character, u'\\'}},
        {u'{', {Character, u'{'}},
        {u'}', {Character, u'}'}},
        {u'~', {Character, char16_t(0x00A0)}},
        {u'_', {Character, char16_t(0x2011)}},
        {u'\r', {ParagraphMark, {}}},
        {u'\n', {ParagraphMark, {}}},
        {u'*', {Destination, {}}},
    }};
    const auto found =
        std::ranges::find(Symbols, symbol.unicode(), &decltype(Symbols)::value_type::first);
    // Symbols not listed get a default TRtfSymbol, meaning Nothing.
    return found == Symbols.end() ? TRtfSymbol{} : found->second;
}

QChar Cp1252Char(int code) {
    // Codes outside 0x80 to 0x9F become the same code unit, where Latin-1 and Windows-1252 agree.
    if (code >= 0x80 && code < 0xA0)
        return QChar(Cp1252High[code - 0x80]);
    return QChar(static_cast<char16_t>(code));
}

QString DecodedOrCp1252(QByteArrayView bytes, QStringConverter::Encoding encoding) {
    QStringDecoder decoder(encoding);
    QString text = decoder.decode(bytes);
    if (!decoder.hasError())
        return text;
    // On any error the whole input is decoded again byte by byte, not only the invalid part.
    text.clear();
    for (const char byte : bytes)
        text += Cp1252Char(static_cast<unsigned char>(byte));
    return text;
}

TRtfDocument ReadRtf(const QString& rtf) {
    // Leading whitespace before "{\rtf" still counts as RTF.
    const QStringView trimmed = QStringView(rtf).trimmed();
    if (!trimmed.startsWith(u"{\\rtf"))
        return ReadPlainText(rtf);
    return TRtfReader(rtf).Read();
}

QString PlainText(const TRtfDocument& document) {
    QStringList paragraphs;
    for (const TRtfParagraph& paragraph : document) {
        QString text;
        for (const TRtfRun& run : paragraph)
            text += run.Text;
        paragraphs << text;
    }
    // Nothing follows the last paragraph; an empty document gives an empty string.
    return paragraphs.join(QStringLiteral("\r\n"));
}

QStringList WriteRtf(const TRtfDocument& document) {
    QStringList lines;
    // Starts with every format off, as the reader does, so only changes are written.
    TRtfRun state;
    QString line = QStringLiteral("{\\rtf1\\ansi\\pard ");
    const auto switchTo = [&line, &state](const TRtfRun& run) {
        if (run.Bold != state.Bold)
            line += run.Bold ? QStringLiteral("\\b ") : QStringLiteral("\\b0 ");
        if (run.Italic != state.Italic)
            line += run.Italic ? QStringLiteral("\\i ") : QStringLiteral("\\i0 ");
        if (run.Underline != state.Underline)
            line += run.Underline ? QStringLiteral("\\ul ") : QStringLiteral("\\ulnone ");
        state = run;
    };
    TRtfDocument paragraphs = SplitAtLineBreaks(document);
    // An empty document still writes one empty paragraph and so a header line.
    if (paragraphs.empty())
        paragraphs.emplace_back();
    for (const TRtfParagraph& paragraph : paragraphs) {
        for (const TRtfRun& run : paragraph) {
            // Empty runs are skipped so they write no format switches.
            if (run.Text.isEmpty())
                continue;
            switchTo(run);
            WriteText(line, run.Text);
        }
        lines << line;
        // Each further paragraph gets its own line starting with its mark; the line assigned after
        // the last paragraph is never used.
        line = QStringLiteral("\\par ");
    }
    // ReadRtf drops the empty paragraph this last mark opens, so one paragraph "a" gives
    // "{\rtf1\ansi\pard a" and "\par }", which read back as one paragraph.
    lines << QStringLiteral("\\par }");
    return lines;
}

bool SameComments(const QStringList& a, const QStringList& b) {
    // Identical lines match at once; otherwise different markup with the same text and formats
    // counts as the same.
    return a == b || ReadRtf(LinesToStream(a)) == ReadRtf(LinesToStream(b));
}
