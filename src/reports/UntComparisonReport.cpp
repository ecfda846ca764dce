/*
 * Turns the comparison of two versions of a project into reports: a short summary in words, a list
 * of headed sections with tables, and from those a JSON file, an HTML page or an office document.
 * ComparisonSections lays out the sections once, and both ComparisonHtml and
 * BuildComparisonDocument render that same list. ComparisonJson works straight from the comparison
 * instead. WriteComparison picks the route from the target's extension: JSON and HTML are written
 * directly, while odt, docx and pdf are built into a content template and handed to a converter
 * with a filter chosen by the extension's place in ComparisonExtensions.
 */
#include "reports/UntComparisonReport.h"

#include "model/UntStrings.h"
#include "reports/UntOOExport.h"
#include "reports/UntReportExport.h"
#include "reports/UntReportXml.h"
#include "storage/UntErrors.h"
#include "storage/UntIO.h"
#include "storage/UntJson.h"
#include "storage/UntSafeWrite.h"
#include "storage/UntUtils.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace {

// Joins two values with an arrow between them, so "3" and "5" give "3 → 5".
QString Arrow(const QString& before, const QString& after) {
    return before + QStringLiteral(" → ") + after;
}

// The change of an entry in words; a renamed one names its older name.
template <typename TEntry> QString ChangeText(const TEntry& entry) {
    // Every change other than added, removed and renamed falls to the default and reads as
    // changed.
    switch (entry.Change) {
    case TDifference::Added:
        return LoadStr(StrAdded);
    case TDifference::Removed:
        return LoadStr(StrRemoved);
    case TDifference::Renamed:
        return FillTemplate(LoadStr(StrRenamedFrom), entry.OldName);
    default:
        return LoadStr(StrChanged);
    }
}

// The words of a mark in the newer version's headings; a mark outside the
// scale has none.
QString MarkText(const TLabels& headings, std::int32_t mark) {
    return mark >= mkLow && mark <= mkHigh ? headings.Value(MarkHeading(mark))
                                           : QString::number(mark);
}

// A changed mark shows both marks with an arrow; otherwise the newer mark is shown, or the older
// one when there is no newer. At least one mark must be set, since the unchanged case dereferences
// OldMark whenever NewMark is empty.
QString FactorImportance(const TLabels& headings, const TFactorDifference& factor) {
    if (factor.MarkChanged())
        return Arrow(MarkText(headings, *factor.OldMark), MarkText(headings, *factor.NewMark));
    return MarkText(headings, factor.NewMark ? *factor.NewMark : *factor.OldMark);
}

// The weight, and what moved it: the marks that changed under couplings it
// holds in both versions (the couplings gained and lost have their columns).
QString GuidelineWeight(const TGuidelineDifference& guideline) {
    // The first line is the weight, for example "12 → 15", followed by one line per changed mark,
    // each labelled with its factor and showing its old and new mark.
    if (guideline.WeightChanged()) {
        QStringList lines{
            Arrow(QString::number(*guideline.OldWeight), QString::number(*guideline.NewWeight))};
        for (const TMarkChange& mark : guideline.MarkChanges)
            lines << Labelled(mark.Factor,
                              Arrow(QString::number(mark.Old), QString::number(mark.New)));
        return lines.join(QLatin1Char('\n'));
    }
    // An unchanged weight is shown once, taken from the newer version when it has one.
    return QString::number(guideline.NewWeight ? *guideline.NewWeight : *guideline.OldWeight);
}

// One "internal / external" line per coupling; an empty list gives an empty cell. The HTML page
// turns the line ends into breaks and the office document into separate paragraphs.
QString CouplingLines(const std::vector<TNamedCoupling>& couplings) {
    QStringList lines;
    for (const TNamedCoupling& coupling : couplings)
        lines << coupling.Internal + QStringLiteral(" / ") + coupling.External;
    return lines.join(QLatin1Char('\n'));
}

QString FileText(const TComparedVersion& version) {
    return version.File ? *version.File : LoadStr(StrNoFile);
}

// Fixed English words for the JSON file, so its values do not depend on the interface's language.
const char* ChangeWord(TDifference change) {
    switch (change) {
    case TDifference::Added:
        return "added";
    case TDifference::Removed:
        return "removed";
    case TDifference::Renamed:
        return "renamed";
    default:
        return "changed";
    }
}

// Declared ahead of EntryJson, which uses it before its definition below.
QJsonObject CommentJson(const TCommentChange& comment);

// An entry's members shared by factors and conclusions.
template <typename TEntry> QJsonObject EntryJson(const TEntry& entry) {
    QJsonObject json{{QStringLiteral("name"), entry.Name},
                     {QStringLiteral("change"), QLatin1String(ChangeWord(entry.Change))}};
    // old_name appears only for renamed entries, and comment only when the entry's comment
    // changed.
    if (entry.Change == TDifference::Renamed)
        json.insert(QStringLiteral("old_name"), entry.OldName);
    if (entry.Comment)
        json.insert(QStringLiteral("comment"), CommentJson(*entry.Comment));
    return json;
}

QJsonObject CountsJson(const TChangeCounts& counts) {
    return {{QStringLiteral("added"), counts.Added},
            {QStringLiteral("removed"), counts.Removed},
            {QStringLiteral("renamed"), counts.Renamed},
            {QStringLiteral("changed"), counts.Changed}};
}

// The members of the project that changed.
QJsonObject ProjectJson(const TComparison& comparison) {
    // Only what changed is written: title as an [old, new] pair, the comment, and the changed
    // headings; a project with no changes gives an empty object.
    QJsonObject project;
    if (comparison.TitleChanged())
        project.insert(QStringLiteral("title"),
                       QJsonArray{comparison.Old.Title, comparison.New.Title});
    if (comparison.ProjectComment)
        project.insert(QStringLiteral("comment"), CommentJson(*comparison.ProjectComment));
    if (!comparison.HeadingChanges.empty()) {
        QJsonArray headings;
        for (const THeadingChange& heading : comparison.HeadingChanges)
            headings.append(QJsonObject{{QStringLiteral("number"), heading.Number},
                                        {QStringLiteral("old"), heading.Old},
                                        {QStringLiteral("new"), heading.New}});
        project.insert(QStringLiteral("headings"), headings);
    }
    return project;
}

QJsonObject VersionJson(const TComparedVersion& version) {
    // A version without a file gets a JSON null rather than an empty string.
    return {{QStringLiteral("file"), version.File ? QJsonValue(*version.File) : QJsonValue()},
            {QStringLiteral("title"), version.Title}};
}

QJsonObject CommentJson(const TCommentChange& comment) {
    return {{QStringLiteral("old"), comment.Old}, {QStringLiteral("new"), comment.New}};
}

QJsonArray CouplingsJson(const std::vector<TNamedCoupling>& couplings) {
    QJsonArray list;
    for (const TNamedCoupling& coupling : couplings)
        list.append(QJsonArray{coupling.Internal, coupling.External});
    return list;
}

// The page's language: that of its captions.
QString PageLanguage() {
    return LanguageCode(CaptionLanguage());
}

QString HtmlLines(const QString& cell) {
    // Escaping comes before the replacement, otherwise the inserted <br> tags would themselves be
    // escaped.
    return cell.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

// The counts that are not zero, each in its words, joined.
QString Counts(std::initializer_list<std::pair<int, int>> counts) {
    // Counts of zero are skipped, so added 2, removed 0, renamed 1 gives two parts joined by a
    // comma. When every count is zero the result is empty, and callers use that to drop the whole
    // sentence.
    QStringList parts;
    for (const auto& [id, count] : counts)
        if (count > 0)
            parts << FillTemplate(LoadStr(id), QString::number(count));
    return parts.join(QStringLiteral(", "));
}

// Empty when the values are equal; otherwise a sign and the size of the change, so 10 then 7 gives
// "−3" and 7 then 10 gives "+3".
QString Difference(std::int64_t before, std::int64_t after) {
    if (before == after)
        return {};
    return (after > before ? QStringLiteral("+") : QStringLiteral("−")) +
           QString::number(std::abs(after - before));
}

// The two wordings of a comment as one HTML text: what was removed and what
// was added between the tags given, line ends as breaks.
QString MarkedHtml(const TCommentChange& comment, const QString& removed, const QString& added) {
    // The removed and added arguments are templates holding %1; each piece is escaped before it is
    // put into them, and kept text goes in without any tag.
    QString html;
    for (const TWordPiece& piece : WordDifference(comment.Old, comment.New)) {
        const QString text =
            piece.Text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        if (piece.Change == TWordChange::Kept)
            html += text;
        else
            html += (piece.Change == TWordChange::Removed ? removed : added).arg(text);
    }
    return html;
}

// At most this many factors and conclusions listed, the comparison's document
// fits a few pages and needs no table of contents.
constexpr std::size_t ShortComparison = 20;

// Widths of the document's tables: the text report's tables are 17 cm wide.
constexpr double TableWidthCm = 16.999;

} // namespace

// Gives at most three sentences, joined by spaces: one for factors, one for conclusions and one
// for the project. Each sentence appears only when it has something to report.
QString ComparisonSummary(const TComparison& comparison) {
    // When nothing differs, a single fixed sentence replaces all the counts.
    if (comparison.NoDifference())
        return LoadStr(StrSummaryNone);
    QStringList sentences;
    const TChangeCounts factors = comparison.FactorCounts();
    // Factors whose mark changed are counted on their own, next to the added, removed, renamed and
    // changed counts.
    const auto remarked =
        std::ranges::count_if(comparison.Factors, &TFactorDifference::MarkChanged);
    const QString factorCounts = Counts({{StrCountAdded, factors.Added},
                                         {StrCountRemoved, factors.Removed},
                                         {StrCountRenamed, factors.Renamed},
                                         {StrCountChanged, factors.Changed},
                                         {StrCountRemarked, static_cast<int>(remarked)}});
    if (!factorCounts.isEmpty())
        sentences << FillTemplate(LoadStr(StrSummaryFactors), factorCounts);
    const TChangeCounts conclusions = comparison.GuidelineCounts();
    int heavier = 0;
    int lighter = 0;
    // Only conclusions whose weight changed are counted here, and both weights are dereferenced,
    // so this relies on WeightChanged holding only when both are set. For example, weights 10 → 12
    // and 8 → 5 give one heavier and one lighter.
    for (const TGuidelineDifference& guideline : comparison.Guidelines)
        if (guideline.WeightChanged())
            ++(*guideline.NewWeight > *guideline.OldWeight ? heavier : lighter);
    const QString conclusionCounts = Counts({{StrCountAdded, conclusions.Added},
                                             {StrCountRemoved, conclusions.Removed},
                                             {StrCountRenamed, conclusions.Renamed},
                                             {StrCountChanged, conclusions.Changed},
                                             {StrCountHeavier, heavier},
                                             {StrCountLighter, lighter}});
    if (!conclusionCounts.isEmpty())
        sentences << FillTemplate(LoadStr(StrSummaryConclusions), conclusionCounts);
    if (comparison.ProjectChanged())
        sentences << LoadStr(StrSummaryProject);
    return sentences.join(QLatin1Char(' '));
}

// Sections come in a fixed order: the versions with the summary, the project if it changed, the
// factors with one subsection per SWOT type, the conclusions, and the quadrant weights. Widths are
// relative parts that each renderer divides by their sum. A row's comment pointer points into the
// comparison, so the sections must not outlive it.
std::vector<TComparisonSection> ComparisonSections(const TComparison& comparison) {
    const TLabels& headings = comparison.Headings;
    std::vector<TComparisonSection> sections;
    // The opening section has an empty first column heading and one row per version; the summary
    // is its note.
    sections.push_back(
        {1,
         LoadStr(StrComparisonTitle),
         {QString(), LoadStr(StrComparedTitle), LoadStr(StrComparedFile)},
         {3, 6, 8},
         {{{LoadStr(StrOlderVersion), comparison.Old.Title, FileText(comparison.Old)}, {}, {}},
          {{LoadStr(StrNewerVersion), comparison.New.Title, FileText(comparison.New)}, {}, {}}},
         ComparisonSummary(comparison)});

    // The project section exists only when the project changed, with one row for the title, the
    // comment and each changed heading, in that order.
    if (comparison.ProjectChanged()) {
        TComparisonSection project{2,
                                   LoadStr(StrComparedProject),
                                   {QString(), LoadStr(StrOlderVersion), LoadStr(StrNewerVersion)},
                                   {4, 6, 6},
                                   {},
                                   {}};
        if (comparison.TitleChanged())
            project.Rows.push_back(
                {{LoadStr(StrComparedTitle), comparison.Old.Title, comparison.New.Title}, {}, {}});
        if (comparison.ProjectComment)
            project.Rows.push_back({{LoadStr(StrComparedComment), comparison.ProjectComment->Old,
                                     comparison.ProjectComment->New},
                                    {},
                                    {}});
        for (const THeadingChange& heading : comparison.HeadingChanges)
            project.Rows.push_back(
                {{FillTemplate(LoadStr(StrComparedHeading), QString::number(heading.Number)),
                  heading.Old, heading.New},
                 {},
                 {}});
        sections.push_back(std::move(project));
    }

    // The factors section has a heading but no columns, so it gets no table; its subsections carry
    // the rows.
    sections.push_back({2, LoadStr(StrComparedFactors), {}, {}, {}, {}});
    if (comparison.Factors.empty())
        sections.back().Note = LoadStr(StrNoDifference);
    // Types are taken in this fixed order, and a subsection is kept only if it has rows, so a type
    // without changes gets no heading at all.
    for (const std::int32_t type : {stStrength, stWeakness, stOpportunity, stThreat}) {
        TComparisonSection section{3,
                                   headings.Value(TypeHeading(type)),
                                   {LoadStr(StrComparedFactor), LoadStr(StrComparedChange),
                                    LoadStr(StrComparedImportance), LoadStr(StrComparedComment)},
                                   {7, 5, 5, 4},
                                   {},
                                   {}};
        // Factors are filtered by type while their order in the comparison is kept; the newer
        // position goes into the row's first position slot.
        for (const TFactorDifference& factor : comparison.Factors)
            if (factor.SwotType == type)
                section.Rows.push_back(
                    {{factor.Name, ChangeText(factor), FactorImportance(headings, factor),
                      factor.CommentChanged() ? LoadStr(StrChanged) : QString()},
                     factor.NewPosition,
                     {},
                     factor.Comment ? &*factor.Comment : nullptr});
        if (!section.Rows.empty())
            sections.push_back(std::move(section));
    }

    TComparisonSection conclusions{2,
                                   headings.Value(hdConclusions),
                                   {LoadStr(StrComparedConclusion), LoadStr(StrComparedChange),
                                    LoadStr(StrComparedWeight), LoadStr(StrCouplingsGained),
                                    LoadStr(StrCouplingsLost), LoadStr(StrComparedComment)},
                                   {7, 7, 6, 6, 6, 7},
                                   {},
                                   {}};
    for (const TGuidelineDifference& guideline : comparison.Guidelines)
        conclusions.Rows.push_back(
            {{guideline.Name, ChangeText(guideline), GuidelineWeight(guideline),
              CouplingLines(guideline.CouplingsGained), CouplingLines(guideline.CouplingsLost),
              guideline.CommentChanged() ? LoadStr(StrChanged) : QString()},
             {},
             guideline.NewPosition,
             guideline.Comment ? &*guideline.Comment : nullptr});
    // With no rows, the columns and widths are cleared, so both renderers print the heading and
    // the note but no empty table.
    if (conclusions.Rows.empty()) {
        conclusions.Columns.clear();
        conclusions.Widths.clear();
        conclusions.Note = LoadStr(StrNoDifference);
    }
    sections.push_back(std::move(conclusions));

    TComparisonSection quadrants{2,
                                 LoadStr(StrQuadrantWeights),
                                 {LoadStr(StrComparedStrategy), LoadStr(StrOlderVersion),
                                  LoadStr(StrNewerVersion), LoadStr(StrComparedDifference)},
                                 {7, 4, 4, 3},
                                 {},
                                 {}};
    // One row per coupling kind, indexed by k into both versions' QuadrantWeights, so those arrays
    // must follow the order of AllCouplingKinds. Weights 40 and 35 give the difference "−5".
    for (std::size_t k = 0; k < std::size(AllCouplingKinds); ++k)
        quadrants.Rows.push_back(
            {{headings.Value(KindHeading(AllCouplingKinds[k])),
              QString::number(comparison.Old.QuadrantWeights[k]),
              QString::number(comparison.New.QuadrantWeights[k]),
              Difference(comparison.Old.QuadrantWeights[k], comparison.New.QuadrantWeights[k])},
             {},
             {}});
    sections.push_back(std::move(quadrants));
    return sections;
}

QString CommentChangeHtml(const TCommentChange& comment) {
    // Carries its colours inline, so it needs no stylesheet, unlike the page from ComparisonHtml,
    // whose del and ins tags rely on the page's own style rules.
    return MarkedHtml(comment, QStringLiteral("<s style=\"color:#a00000\">%1</s>"),
                      QStringLiteral("<u style=\"color:#006000\">%1</u>"));
}

// The root holds a format tag with version 2, both versions, the change counts, the project's
// changes and the two entry lists, in that order.
QByteArray ComparisonJson(const TComparison& comparison) {
    QJsonArray factors;
    for (const TFactorDifference& factor : comparison.Factors) {
        QJsonObject entry = EntryJson(factor);
        entry.insert(QStringLiteral("type"), QLatin1String(TypeWord(factor.SwotType)));
        if (factor.MarkChanged())
            entry.insert(QStringLiteral("mark"), QJsonArray{*factor.OldMark, *factor.NewMark});
        factors.append(entry);
    }
    QJsonArray conclusions;
    for (const TGuidelineDifference& guideline : comparison.Guidelines) {
        QJsonObject entry = EntryJson(guideline);
        if (guideline.WeightChanged())
            entry.insert(QStringLiteral("weight"),
                         QJsonArray{static_cast<qint64>(*guideline.OldWeight),
                                    static_cast<qint64>(*guideline.NewWeight)});
        QJsonObject couplings;
        // For a paired conclusion both lists are written even when one is empty, while otherwise
        // only the non-empty lists are. The couplings object is attached only when at least one
        // list has entries. For example, a paired conclusion that gains one coupling gets "added"
        // with one pair and an empty "removed".
        if (!guideline.CouplingsGained.empty() || guideline.Paired())
            couplings.insert(QStringLiteral("added"), CouplingsJson(guideline.CouplingsGained));
        if (!guideline.CouplingsLost.empty() || guideline.Paired())
            couplings.insert(QStringLiteral("removed"), CouplingsJson(guideline.CouplingsLost));
        if (!guideline.CouplingsGained.empty() || !guideline.CouplingsLost.empty())
            entry.insert(QStringLiteral("couplings"), couplings);
        conclusions.append(entry);
    }
    const QJsonObject root{
        {QStringLiteral("format"), QStringLiteral("merovan-comparison")},
        {QStringLiteral("version"), 2},
        {QStringLiteral("old"), VersionJson(comparison.Old)},
        {QStringLiteral("new"), VersionJson(comparison.New)},
        {QStringLiteral("summary"),
         QJsonObject{{QStringLiteral("factors"), CountsJson(comparison.FactorCounts())},
                     {QStringLiteral("conclusions"), CountsJson(comparison.GuidelineCounts())}}},
        {QStringLiteral("project"), ProjectJson(comparison)},
        {QStringLiteral("factors"), factors},
        {QStringLiteral("conclusions"), conclusions}};
    // Written indented, so the file reads easily and its lines can be compared.
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

QByteArray ComparisonHtml(const TComparison& comparison) {
    const std::vector<TComparisonSection> sections = ComparisonSections(comparison);
    // The page title is the first section's heading, followed by the newer version's title when it
    // has one, escaped.
    QString page =
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"%1\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<title>%2</title>\n<style>\n"
                       "body { font-family: 'DejaVu Sans', sans-serif; margin: 2em auto;"
                       " max-width: 60em; padding: 0 1em; color: #000; }\n"
                       "h1 { font-size: 1.6em; } h2 { font-size: 1.3em; margin-top: 1.6em; }\n"
                       "h3 { font-size: 1.1em; }\n"
                       "table { border-collapse: collapse; width: 100%; margin: 0.5em 0; }\n"
                       "th, td { border: 1px solid #000; padding: 0.3em 0.5em; text-align: left;"
                       " vertical-align: top; }\n"
                       "th { background: #e6e6e6; }\n"
                       "td.number { text-align: right; }\n"
                       "del { color: #a00000; } ins { color: #006000; }\n"
                       "</style>\n</head>\n<body>\n")
            .arg(PageLanguage(),
                 (comparison.New.Title.isEmpty()
                      ? sections.front().Heading
                      : sections.front().Heading + QStringLiteral(" — ") + comparison.New.Title)
                     .toHtmlEscaped());
    for (const TComparisonSection& section : sections) {
        page += QStringLiteral("<h%1>%2</h%1>\n")
                    .arg(section.Level)
                    .arg(section.Heading.toHtmlEscaped());
        // A section's note comes before its table, and a section without columns stops after the
        // note.
        if (!section.Note.isEmpty())
            page += QStringLiteral("<p>%1</p>\n").arg(section.Note.toHtmlEscaped());
        if (section.Columns.isEmpty())
            continue;
        // Every section that keeps its columns also has widths, so total is never zero. Integer
        // division turns {7, 5, 5, 4} into 33%, 23%, 23% and 19%, which may add up to less than
        // 100.
        const int total = std::accumulate(section.Widths.begin(), section.Widths.end(), 0);
        page += QStringLiteral("<table>\n<colgroup>");
        for (const int width : section.Widths)
            page += QStringLiteral("<col style=\"width: %1%\">").arg(100 * width / total);
        page += QStringLiteral("</colgroup>\n<tr>");
        for (const QString& column : section.Columns)
            page += QStringLiteral("<th>%1</th>").arg(column.toHtmlEscaped());
        page += QStringLiteral("</tr>\n");
        for (const TComparisonRow& row : section.Rows) {
            page += QStringLiteral("<tr>");
            for (const QString& cell : row.Cells)
                page += QStringLiteral("<td>%1</td>").arg(HtmlLines(cell));
            page += QStringLiteral("</tr>\n");
            // A changed comment gets a row of its own spanning every column, with removed words in
            // del tags and added words in ins tags.
            if (row.Comment)
                page += QStringLiteral("<tr><td colspan=\"%1\">%2: %3</td></tr>\n")
                            .arg(section.Columns.size())
                            .arg(LoadStr(StrComparedComment).toHtmlEscaped(),
                                 MarkedHtml(*row.Comment, QStringLiteral("<del>%1</del>"),
                                            QStringLiteral("<ins>%1</ins>")));
        }
        page += QStringLiteral("</table>\n");
    }
    page += QStringLiteral("</body>\n</html>\n");
    return page.toUtf8();
}

// Fills a text document's content, which must already contain automatic-styles and body elements.
// It retitles the table of contents, adds the text styles, then appends each section as a heading,
// an optional note and a table. The opening section ends up before the table of contents, or the
// contents are dropped for a short comparison.
void BuildComparisonDocument(pugi::xml_document& document, const TComparison& comparison) {
    const pugi::xml_node root = document.document_element();
    const TXmlNames names(root);
    pugi::xml_node styles = RequiredChild(root, names(OfficeNamespace, "automatic-styles"));
    pugi::xml_node body = RequiredChild(root, names(OfficeNamespace, "body"));
    AddTextStyles(document);

    // The table of contents is titled in the interface's language.
    const QByteArray contents = XmlUtf8(LoadStr(StrComparisonContents));
    // Matching by local-name finds both the index title template and the paragraphs inside the
    // index title, whatever prefixes the template uses.
    for (const pugi::xpath_node title :
         body.select_nodes("//*[local-name()='index-title-template' or "
                           "(local-name()='p' and ancestor::*[local-name()='index-title'])]"))
        title.node().text().set(contents.constData());

    const std::string table = names(TableNamespace, "table");
    const std::string tableName = names(TableNamespace, "name");
    const std::string tableStyle = names(TableNamespace, "style-name");
    const std::string column = names(TableNamespace, "table-column");
    const std::string headerRows = names(TableNamespace, "table-header-rows");
    const std::string row = names(TableNamespace, "table-row");
    const std::string cell = names(TableNamespace, "table-cell");
    const std::string paragraph = names(TextNamespace, "p");
    const std::string span = names(TextNamespace, "span");
    const std::string textStyle = names(TextNamespace, "style-name");
    // Each line of a cell's text becomes its own paragraph; in heading cells the text is put
    // inside a span styled Tbold.
    const auto addCell = [&](pugi::xml_node tableRow, const QString& text, bool heading) {
        pugi::xml_node tableCell = tableRow.append_child(cell.c_str());
        tableCell.append_attribute(tableStyle.c_str()).set_value("Cell1");
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            pugi::xml_node p = tableCell.append_child(paragraph.c_str());
            p.append_attribute(textStyle.c_str()).set_value("Text body");
            if (heading) {
                pugi::xml_node bold = p.append_child(span.c_str());
                bold.append_attribute(textStyle.c_str()).set_value("Tbold");
                bold.text().set(XmlUtf8(line).constData());
            } else {
                p.text().set(XmlUtf8(line).constData());
            }
        }
    };

    // A changed comment under its entry, across the table: the words removed
    // struck through, those added underlined, each in a colour of its own.
    AddStyle(styles, names, "Tremoved", "text",
             {{"style:text-crossing-out", "single-line"}, {"fo:color", "#a00000"}});
    AddStyle(styles, names, "Tadded", "text",
             {{"style:text-underline", "single"}, {"fo:color", "#006000"}});
    // Builds a row whose single cell spans the given number of columns. It starts with the comment
    // caption and then the word pieces, with changed pieces in Tremoved or Tadded spans.
    const auto addCommentChange = [&](pugi::xml_node tableNode, const TCommentChange& comment,
                                      qsizetype columns) {
        pugi::xml_node tableRow = tableNode.append_child(row.c_str());
        pugi::xml_node tableCell = tableRow.append_child(cell.c_str());
        tableCell.append_attribute(tableStyle.c_str()).set_value("Cell1");
        tableCell.append_attribute(names(TableNamespace, "number-columns-spanned").c_str())
            .set_value(static_cast<int>(columns));
        pugi::xml_node p = tableCell.append_child(paragraph.c_str());
        p.append_attribute(textStyle.c_str()).set_value("Text body");
        p.append_child(pugi::node_pcdata)
            .set_value(XmlUtf8(Labelled(LoadStr(StrComparedComment), {})).constData());
        for (const TWordPiece& piece : WordDifference(comment.Old, comment.New)) {
            pugi::xml_node to = p;
            if (piece.Change != TWordChange::Kept) {
                to = p.append_child(span.c_str());
                to.append_attribute(textStyle.c_str())
                    .set_value(piece.Change == TWordChange::Removed ? "Tremoved" : "Tadded");
            }
            // Line ends become line-break elements and empty lines add no text, so "a\n\nb" gives
            // a, a break, a break and then b.
            const QStringList lines = piece.Text.split(QLatin1Char('\n'));
            for (qsizetype k = 0; k < lines.size(); ++k) {
                if (k > 0)
                    to.append_child(names(TextNamespace, "line-break").c_str());
                if (!lines[k].isEmpty())
                    to.append_child(pugi::node_pcdata).set_value(XmlUtf8(lines[k]).constData());
            }
        }
        // The cells the comment spans follow it, covered.
        for (qsizetype c = 1; c < columns; ++c)
            tableRow.append_child(names(TableNamespace, "covered-table-cell").c_str());
    };

    // Counts the tables so each one is named Comparison1, Comparison2 and so on, and so are its
    // column styles, for example "Comparison2.3" for the second table's third column.
    int tables = 0;
    const auto addSection = [&](const TComparisonSection& section) {
        AddHeading(body, section.Heading, section.Level);
        if (!section.Note.isEmpty())
            AddPlainParagraphs(body, {section.Note});
        if (section.Columns.isEmpty())
            return;
        const std::string name = "Comparison" + std::to_string(++tables);
        pugi::xml_node tableNode = body.append_child(table.c_str());
        tableNode.append_attribute(tableName.c_str()).set_value(name.c_str());
        tableNode.append_attribute(tableStyle.c_str()).set_value("Table1");
        const int total = std::accumulate(section.Widths.begin(), section.Widths.end(), 0);
        for (std::size_t c = 0; c < section.Widths.size(); ++c) {
            const std::string columnStyle = name + '.' + std::to_string(c + 1);
            pugi::xml_node style = styles.append_child(names(StyleNamespace, "style").c_str());
            style.append_attribute(names(StyleNamespace, "name").c_str())
                .set_value(columnStyle.c_str());
            style.append_attribute(names(StyleNamespace, "family").c_str())
                .set_value("table-column");
            // Each column gets its share of the table's width: {3, 6, 8} over a total of 17 gives
            // about 2.99982, 5.99965 and 7.99953 cm, written with three decimals.
            style.append_child(names(StyleNamespace, "properties").c_str())
                .append_attribute(names(StyleNamespace, "column-width").c_str())
                .set_value(QStringLiteral("%1cm")
                               .arg(TableWidthCm * section.Widths[c] / total, 0, 'f', 3)
                               .toLatin1()
                               .constData());
            tableNode.append_child(column.c_str())
                .append_attribute(tableStyle.c_str())
                .set_value(columnStyle.c_str());
        }
        // The column headings go into a header-rows element, which office applications repeat on
        // each page the table spans.
        pugi::xml_node header =
            tableNode.append_child(headerRows.c_str()).append_child(row.c_str());
        for (const QString& heading : section.Columns)
            addCell(header, heading, true);
        for (const TComparisonRow& line : section.Rows) {
            pugi::xml_node tableRow = tableNode.append_child(row.c_str());
            for (const QString& text : line.Cells)
                addCell(tableRow, text, false);
            if (line.Comment)
                addCommentChange(tableNode, *line.Comment, section.Columns.size());
        }
    };
    // The versions and the summary open the first page, before the table of
    // contents; a short comparison has none.
    const pugi::xml_node contentsTable =
        body.child(names(TextNamespace, "table-of-content").c_str());
    // The node right after the table of contents is taken as its page break; when there is no
    // table of contents, both of these nodes are empty.
    const pugi::xml_node pageBreak = contentsTable.next_sibling();
    const std::vector<TComparisonSection> sections = ComparisonSections(comparison);
    // The opening section is added first, at the end of the body, behind the template's table of
    // contents and page break.
    addSection(sections.front());
    if (contentsTable) {
        // Fewer than 21 entries in all drop the contents and its break: 12 factors and 9
        // conclusions make 21 and keep them, while 20 would drop them.
        if (comparison.Factors.size() + comparison.Guidelines.size() <= ShortComparison) {
            body.remove_child(pageBreak);
            body.remove_child(contentsTable);
        } else {
            // Moves every node after the page break, which is the opening section just added, in
            // front of the table of contents, keeping their order. The first page then reads
            // versions, summary and contents, followed by the break.
            while (pageBreak.next_sibling())
                body.insert_move_before(pageBreak.next_sibling(), contentsTable);
        }
    }
    for (std::size_t k = 1; k < sections.size(); ++k)
        addSection(sections[k]);
}

// The order matters: WriteComparison subtracts 2 from an extension's place to pick its filter, so
// odt, docx and pdf must stay after json and html and in the same order as those filters.
const QStringList& ComparisonExtensions() {
    static const QStringList extensions{"json", "html", "odt", "docx", "pdf"};
    return extensions;
}

void WriteComparison(const TComparison& comparison, const QString& templateFolder,
                     const QString& target, const std::function<void()>& whileWaiting,
                     const std::function<void()>& conversionBegun) {
    // The extension is lower-cased, so "Report.HTML" is written as HTML.
    const QString extension = QFileInfo(target).suffix().toLower();
    if (extension == QLatin1String("json")) {
        WriteFileAtomically(target, ComparisonJson(comparison));
        return;
    }
    if (extension == QLatin1String("html")) {
        WriteFileAtomically(target, ComparisonHtml(comparison));
        return;
    }
    static const QStringList filters{"writer8", "MS Word 2007 XML", "writer_pdf_Export"};
    // odt maps to index 0 (writer8), docx to 1 and pdf to 2. json and html have already returned
    // above, and an unknown extension gives -1 - 2, which is below zero and throws with the list
    // of extensions.
    const qsizetype office = ComparisonExtensions().indexOf(extension) - 2;
    if (office < 0)
        throw EStorageError(FillTemplate(LoadStr(StrComparisonExtension),
                                         ComparisonExtensions().join(QStringLiteral(", "))));
    // Office formats start from the template's content, have the comparison built into it, and are
    // packaged and converted to the target with the newer title; both callbacks are passed through
    // to the conversion.
    pugi::xml_document content = TextContentTemplate(templateFolder);
    BuildComparisonDocument(content, comparison);
    ConvertPackage(TextPackage(content, templateFolder), QStringLiteral("comparison-XXXXXX.sxw"),
                   target, filters[office], comparison.New.Title, {}, whileWaiting,
                   conversionBegun);
}
