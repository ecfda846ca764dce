/*
 * Checks the comparison of two project versions in each of its outputs: JSON, a text document
 * built into an ODF writer template, a standalone HTML page, and a file whose format follows its
 * extension. SampleComparison builds one fixed pair of MixedProject versions whose differences
 * cover each kind of change, and most tests reuse it. DocumentLines flattens a built document into
 * heading, paragraph and table-row lines, so a whole report is checked as one joined string and a
 * failure prints all of it. Each test loads its own template, because BuildComparisonDocument
 * fills in the document it is given.
 */
#include "ProjectBuilder.h"
#include "ReportTemplate.h"
#include "model/UntStrings.h"
#include "reports/UntComparisonReport.h"
#include "storage/UntErrors.h"
#include "storage/UntUtils.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Positions of MixedProject: S1 0 (mark 2), O1 1 (3), W1 2 (3), T1 3 (1),
// S2 4 (3), O2 5 (2). From the older to the newer version: S1's mark goes up,
// W1's comment changes, O2 becomes "Market"; "Grow" trades a coupling and
// gains a comment, "Keep" goes and "New" comes. The strengths have a heading
// of their own in the newer version.
TComparison SampleComparison() {
    // The older "Grow" holds the coupling 0/1 twice. The newer one keeps one 0/1 and replaces the
    // other with 4/1, which the expectations show as S2 / O1 gained and S1 / O1 lost.
    auto older = MixedProject({{"Grow", {{0, 1}, {0, 1}}}, {"Keep", {}}});
    auto newer = MixedProject({{"Grow", {{0, 1}, {4, 1}}}, {"New", {}}});
    older->Title = "2025";
    newer->Title = "2026";
    newer->Labels.SetValue(hdStrengths, "Assets");
    // The expected JSON reads this mark as going from 2 to 3.
    newer->Items[0]->Mark = mkHigh;
    newer->Items[2]->Comments = PlainTextToLines("Fewer staff");
    // A rename is matched by name, so the expectations count Market as added and O2 as removed,
    // with "renamed" at 0.
    newer->Items[5]->Name = "Market";
    newer->Guidelines[0]->Comments = PlainTextToLines("Online first");
    TComparison comparison = CompareProjects(*older, *newer);
    // Only the older side gets a file name; the newer stays null in the JSON and shows as "(no
    // file)" in the document.
    comparison.Old.File = "old.swot";
    return comparison;
}

// The document's headings and table cells in order, one line each: "h2
// Factors", "| S1 | Changed | ...".
QStringList DocumentLines(const pugi::xml_document& document) {
    QStringList lines;
    // Walks only the direct children of the body, in document order; nested sections would not be
    // listed.
    const pugi::xml_node body = document.document_element().child("office:body");
    for (const pugi::xml_node node : body.children()) {
        const QString name = QString::fromUtf8(node.name());
        if (name == "text:h") {
            lines << "h" + QString::fromUtf8(node.attribute("text:level").value()) + ' ' +
                         QString::fromUtf8(node.text().get());
        } else if (name == "text:p" && node.text()) {
            lines << QString::fromUtf8(node.text().get());
        } else if (name == "table:table") {
            // The search is by descendant, so header rows inside table:table-header-rows are
            // listed along with body rows.
            for (const pugi::xpath_node row : node.select_nodes(".//table:table-row")) {
                QStringList cells;
                for (const pugi::xml_node cell : row.node().children("table:table-cell")) {
                    QStringList paragraphs;
                    for (const pugi::xml_node p : cell.children("text:p"))
                        paragraphs << QString::fromUtf8(p.child_value()) +
                                          QString::fromUtf8(p.child("text:span").child_value());
                    cells << paragraphs.join('+');
                }
                lines << "| " + cells.join(" | ");
            }
        }
    }
    return lines;
}

} // namespace

// %1 becomes the default heading for strengths, since only the newer version renamed it.
TEST(ComparisonReport, JsonHasTheDocumentedShape) {
    const QByteArray expected = QStringLiteral(R"({
        "format": "merovan-comparison", "version": 2,
        "old": {"file": "old.swot", "title": "2025"},
        "new": {"file": null, "title": "2026"},
        "summary": {
            "factors": {"added": 1, "removed": 1, "renamed": 0, "changed": 2},
            "conclusions": {"added": 1, "removed": 1, "renamed": 0, "changed": 1}
        },
        "project": {
            "title": ["2025", "2026"],
            "headings": [{"number": 4, "old": "%1", "new": "Assets"}]
        },
        "factors": [
            {"type": "strength", "name": "S1", "change": "changed", "mark": [2, 3]},
            {"type": "weakness", "name": "W1", "change": "changed",
             "comment": {"old": "", "new": "Fewer staff"}},
            {"type": "opportunity", "name": "Market", "change": "added"},
            {"type": "opportunity", "name": "O2", "change": "removed"}
        ],
        "conclusions": [
            {"name": "New", "change": "added"},
            {"name": "Keep", "change": "removed"},
            {"name": "Grow", "change": "changed", "weight": [12, 18],
             "couplings": {"added": [["S2", "O1"]], "removed": [["S1", "O1"]]},
             "comment": {"old": "", "new": "Online first"}}
        ]
    })")
                                    .arg(TLabels::DefaultValue(hdStrengths))
                                    .toUtf8();
    // Both sides are parsed before comparing, so whitespace and key order in the expected text do
    // not matter. On failure the actual JSON is printed.
    EXPECT_EQ(QJsonDocument::fromJson(ComparisonJson(SampleComparison())),
              QJsonDocument::fromJson(expected))
        << ComparisonJson(SampleComparison()).toStdString();

    // Two identical projects give empty change lists and an empty project object.
    const QJsonDocument same =
        QJsonDocument::fromJson(ComparisonJson(CompareProjects(*MixedProject(), *MixedProject())));
    EXPECT_EQ(same["factors"].toArray().size(), 0);
    EXPECT_EQ(same["conclusions"].toArray().size(), 0);
    EXPECT_TRUE(same["project"].toObject().isEmpty());
    // toInt(-1) makes a missing count fail instead of reading as 0.
    EXPECT_EQ(same["summary"]["factors"]["changed"].toInt(-1), 0);
    EXPECT_TRUE(same["old"]["file"].isNull());
}

// The document lists, in the text report's styles: both versions, what of the
// project changed, the factors by type, the conclusions, then the quadrant
// weights side by side.
TEST(ComparisonReport, DocumentShowsTheSectionsInTheTextReportStyles) {
    pugi::xml_document document = LoadReportTemplate("writer/contentwriter.xml");
    BuildComparisonDocument(document, SampleComparison());
    // The factor sections use the newer version's headings, hence "Assets". A quadrant whose
    // weight did not change shows an empty difference cell.
    const QStringList expected{
        "h1 Comparison of two versions",
        "Factors: 1 added, 1 removed, 2 changed, 1 re-marked. Conclusions: 1 added, 1 removed, "
        "1 changed, 1 gained weight. The title, the comment or the headings of the project "
        "changed.",
        "|  | Title | File",
        "| Older version | 2025 | old.swot",
        "| Newer version | 2026 | (no file)",
        "h2 The project",
        "|  | Older version | Newer version",
        "| Title | 2025 | 2026",
        "| Heading 4 | " + TLabels::DefaultValue(hdStrengths) + " | Assets",
        "h2 Factors",
        "h3 Assets",
        "| Factor | Change | Importance | Comment",
        "| S1 | Changed | Medium importance → High importance | ",
        "h3 Our weaknesses",
        "| Factor | Change | Importance | Comment",
        "| W1 | Changed | High importance | Changed",
        "| Comment: Fewer staff",
        "h3 External Opportunities",
        "| Factor | Change | Importance | Comment",
        "| Market | Added | Medium importance | ",
        "| O2 | Removed | Medium importance | ",
        "h2 Synthesis of conclusions",
        "| Conclusion | Change | Weight | Couplings gained | Couplings lost | Comment",
        "| New | Added | 0 |  |  | ",
        "| Keep | Removed | 0 |  |  | ",
        "| Grow | Changed | 12 → 18+S1: 2 → 3 | S2 / O1 | S1 / O1 | Changed",
        "| Comment: Online first",
        "h2 Weights of the strategy quadrants",
        "| Strategy | Older version | Newer version | Difference",
        "| Pieces of luck | 12 | 18 | +6",
        "| Challenges | 0 | 0 | ",
        "| Conflicts | 0 | 0 | ",
        "| Dangers | 0 | 0 | ",
    };
    EXPECT_EQ(DocumentLines(document).join('\n').toStdString(), expected.join('\n').toStdString());

    const pugi::xml_node root = document.document_element();
    // A comparison this short has no table of contents.
    EXPECT_FALSE(root.select_node("//text:table-of-content")) << "a short comparison has none";
    // Header cells are bold; every cell has the report's bordered cell style,
    // and every column a width, the table's summing to the report's width.
    EXPECT_STREQ(root.select_node("//table:table-header-rows//text:span")
                     .node()
                     .attribute("text:style-name")
                     .value(),
                 "Tbold");
    // Only real cells are matched; covered cells under a span have a different element name.
    for (const pugi::xpath_node cell : root.select_nodes("//table:table-cell"))
        EXPECT_STREQ(cell.node().attribute("table:style-name").value(), "Cell1");
    double width = 0;
    // Each column width is read from its style, for example "5.00cm". chopped(2) drops the
    // two-letter unit before summing.
    for (const pugi::xpath_node column :
         root.select_nodes("//table:table[@table:name='Comparison3']/table:table-column")) {
        const std::string style = column.node().attribute("table:style-name").value();
        const pugi::xml_node properties =
            root.select_node(
                    ("//style:style[@style:name='" + style + "']/style:properties").c_str())
                .node();
        width += QString::fromUtf8(properties.attribute("style:column-width").value())
                     .chopped(2)
                     .toDouble();
    }
    // The columns must add up to 17 within 0.01.
    EXPECT_NEAR(width, 17.0, 0.01);
}

// In French a colon takes a no-break space before it, whatever the names
// around it hold.
TEST(ComparisonReport, FrenchColonsTakeANoBreakSpace) {
    // The captions are in French for this test, as the expected "Commentaire" shows.
    const TCaptionLanguage french(TLanguage::French);
    pugi::xml_document document = LoadReportTemplate("writer/contentwriter.xml");
    BuildComparisonDocument(document, SampleComparison());
    const QString text = DocumentLines(document).join('\n');
    EXPECT_TRUE(text.contains(QString::fromUtf8("| Commentaire\u00a0: Fewer staff")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("S1\u00a0: 2 → 3"))) << text.toStdString();
    // Fails on any colon or semicolon preceded by something other than a no-break space, including
    // a newline. This covers colons next to names as well as captions.
    EXPECT_FALSE(text.contains(QRegularExpression(QString::fromUtf8("[^\u00a0][:;]"))))
        << text.toStdString();
}

TEST(ComparisonReport, DocumentSaysWhenAPartHasNoDifference) {
    pugi::xml_document document = LoadReportTemplate("writer/contentwriter.xml");
    BuildComparisonDocument(document, CompareProjects(*MixedProject(), *MixedProject()));
    const QStringList lines = DocumentLines(document);
    // Takes four lines from the factors heading on: each section is its heading followed directly
    // by "No difference.".
    const QStringList parts = lines.mid(lines.indexOf("h2 Factors"), 4);
    EXPECT_EQ(parts, (QStringList{"h2 Factors", "No difference.", "h2 Synthesis of conclusions",
                                  "No difference."}));
}

// A long comparison keeps its table of contents, after the versions and the
// summary, which open the first page; the contents are titled in the
// interface's language.
TEST(ComparisonReport, ALongDocumentOpensWithTheSummaryBeforeItsContents) {
    // Twenty-one added strengths make the document long enough to keep its table of contents.
    auto newer = MakeProject({});
    for (int i = 0; i < 21; ++i) {
        auto item = std::make_unique<TTOWSItem>();
        item->Name = QStringLiteral("Factor %1").arg(i);
        item->SwotType = stStrength;
        item->Mark = mkMedium;
        newer->Items.push_back(std::move(item));
    }
    pugi::xml_document document = LoadReportTemplate("writer/contentwriter.xml");
    BuildComparisonDocument(document, CompareProjects(*MakeProject({}), *newer));
    QStringList opening;
    for (const pugi::xml_node node : document.document_element().child("office:body").children())
        opening << QString::fromUtf8(node.name());
    // The heading, the summary paragraph and the versions table come before the contents.
    EXPECT_EQ(opening.mid(0, 5),
              (QStringList{"text:h", "text:p", "table:table", "text:table-of-content", "text:p"}));
    EXPECT_TRUE(DocumentLines(document).value(1).startsWith("Factors: 21 added."));
    // The contents title comes from the caption language; it is English here.
    EXPECT_STREQ(document.select_node("//text:index-title-template").node().child_value(),
                 "Contents");
}

// A changed comment shows under its entry, across the table, both wordings in
// one: the words removed struck through, those added underlined, each in a
// colour of its own; in the document, the page and the window alike.
TEST(ComparisonReport, AChangedCommentShowsTheWordsRemovedAndAdded) {
    auto older = MixedProject();
    auto newer = MixedProject();
    // Only one word differs, so the diff marks "daily" as removed and "weekly" as added. The
    // shared words and the full stop stay plain.
    older->Items[0]->Comments = PlainTextToLines("Loyal customers come daily.");
    newer->Items[0]->Comments = PlainTextToLines("Loyal customers come weekly.");
    const TComparison comparison = CompareProjects(*older, *newer);

    pugi::xml_document document = LoadReportTemplate("writer/contentwriter.xml");
    BuildComparisonDocument(document, comparison);
    const pugi::xml_node removed =
        document.select_node("//text:span[@text:style-name='Tremoved']").node();
    const pugi::xml_node added =
        document.select_node("//text:span[@text:style-name='Tadded']").node();
    EXPECT_STREQ(removed.child_value(), "daily");
    EXPECT_STREQ(added.child_value(), "weekly");
    // The span sits in a paragraph, which sits in a cell. That cell spans all 4 columns, and its
    // row holds 3 covered cells to fill out the table.
    const pugi::xml_node spanning = removed.parent().parent();
    EXPECT_STREQ(spanning.attribute("table:number-columns-spanned").value(), "4");
    EXPECT_EQ(std::distance(spanning.parent().children("table:covered-table-cell").begin(),
                            spanning.parent().children("table:covered-table-cell").end()),
              3);
    // The document must define both styles, or the spans would show unstyled.
    for (const char* style : {"Tremoved", "Tadded"})
        EXPECT_TRUE(document.select_node(
            ("//style:style[@style:name='" + std::string(style) + "']").c_str()))
            << style;

    // The page uses del and ins, while CommentChangeHtml marks words with s and u and inline
    // colours of their own.
    EXPECT_TRUE(QString::fromUtf8(ComparisonHtml(comparison))
                    .contains("Comment: Loyal customers come <del>daily</del><ins>weekly</ins>."));
    ASSERT_TRUE(comparison.Factors.front().Comment);
    EXPECT_EQ(CommentChangeHtml(*comparison.Factors.front().Comment),
              "Loyal customers come <s style=\"color:#a00000\">daily</s>"
              "<u style=\"color:#006000\">weekly</u>.");
}

// A page of its own: its language, its styles inside, names escaped, lines
// of a cell kept apart.
TEST(ComparisonReport, HtmlIsAStandalonePage) {
    // Names with & and < check escaping. "Grow" gains two couplings, which must share one cell,
    // separated by <br>.
    auto older =
        MakeProject({{"R&D <core>", stStrength, 2}, {"Market", stOpportunity, 2}}, {{"Grow", {}}});
    auto newer = MakeProject(
        {{"R&D <core>", stStrength, 2}, {"Market", stOpportunity, 2}, {"Web", stOpportunity, 2}},
        {{"Grow", {{0, 1}, {0, 2}}}});
    const QString page = QString::fromUtf8(ComparisonHtml(CompareProjects(*older, *newer)));
    // The page declares its own doctype and the interface language.
    EXPECT_TRUE(page.startsWith("<!DOCTYPE html>\n<html lang=\"en\">"));
    EXPECT_TRUE(page.contains("<style>"));
    EXPECT_FALSE(page.contains("<link")) << "nothing outside the page";
    EXPECT_TRUE(
        page.contains("<td>R&amp;D &lt;core&gt; / Market<br>R&amp;D &lt;core&gt; / Web</td>"))
        << page.toStdString();
    EXPECT_TRUE(page.contains("<h2>Weights of the strategy quadrants</h2>"));
}

// The extension chooses the format; another one is refused before anything
// is written.
TEST(ComparisonReport, WriteChoosesTheFormatByExtension) {
    const QTemporaryDir folder;
    const TComparison comparison = SampleComparison();
    // The upper-case ".JSON" is still recognised, so the extension match ignores case. Each file
    // must equal the bytes of the matching in-memory output.
    WriteComparison(comparison, MEROVAN_RESOURCES_DIR, folder.filePath("c.JSON"));
    WriteComparison(comparison, MEROVAN_RESOURCES_DIR, folder.filePath("c.html"));
    QFile json(folder.filePath("c.JSON"));
    ASSERT_TRUE(json.open(QIODevice::ReadOnly));
    EXPECT_EQ(json.readAll(), ComparisonJson(comparison));
    QFile html(folder.filePath("c.html"));
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    EXPECT_EQ(html.readAll(), ComparisonHtml(comparison));

    // An unknown extension throws EStorageError, whose message lists the accepted formats.
    // Returning normally fails the test.
    try {
        WriteComparison(comparison, MEROVAN_RESOURCES_DIR, folder.filePath("c.txt"));
        ADD_FAILURE() << "a .txt comparison was written";
    } catch (const EStorageError& error) {
        EXPECT_EQ(error.Message(), "The format of the comparison follows the extension of its "
                                   "file: json, html, odt, docx, pdf.");
    }
    // The refusal comes before any write, so no file is created.
    EXPECT_FALSE(QFile::exists(folder.filePath("c.txt")));
}
