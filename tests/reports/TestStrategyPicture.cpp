// The strategy matrix as a picture.
#include "ProjectBuilder.h"
#include "SvgFiles.h"
#include "reports/UntStrategyPicture.h"
#include "storage/UntErrors.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <array>
#include <gtest/gtest.h>
#include <map>
#include <pugixml.hpp>

namespace {

QString Joined(const std::vector<TSvgText>& texts) {
    QStringList joined;
    for (const TSvgText& text : texts)
        joined << text.Shown;
    return joined.join(QLatin1Char('|'));
}

qsizetype Count(const std::vector<TSvgText>& texts, const QString& text) {
    return std::ranges::count_if(texts, [&](const TSvgText& t) { return t.Shown == text; });
}

// Positions of MixedProject: S1 0 (mark 2), O1 1 (3), W1 2 (3), T1 3 (1),
// S2 4 (3), O2 5 (2).
std::unique_ptr<TProject> Strategies() {
    auto project = MixedProject({
        {"Twice S1/O1 and W1/T1", {{0, 1}, {0, 1}, {2, 3}}},
        {"S2/O1", {{4, 1}}},
        {"Nothing", {}},
        {"W1/O1 and S2/T1", {{2, 1}, {4, 3}}},
        {"Reversed", {{1, 0}}},
        {"W1/T1", {{2, 3}}},
    });
    project->Title = QStringLiteral("Plan");
    return project;
}

} // namespace

// Opportunities and threats head the columns, strengths and weaknesses the
// rows; each strategy is headed by its letters, its heading and its total,
// lists its conclusions heaviest first, each weight before its name, and the
// conclusions without couplings come last, in list order, under their own
// heading. A conclusion's name is one text wherever it stands.
TEST(StrategyPicture, LaysTheStrategiesOutAsTheMatrix) {
    QTemporaryDir folder;
    const QString svg = folder.filePath(QStringLiteral("strategies.svg"));
    SaveStrategyPicture(*Strategies(), svg);
    const auto texts = SvgTextElements(svg);
    EXPECT_EQ(Joined(texts),
              "Plan|Strategy matrix|External Opportunities|External Threats|"
              "Our strengths|SO|Pieces of luck|Total 21|12|Twice S1/O1 and W1/T1|9|S2/O1|"
              "ST|Conflicts|Total 3|3|W1/O1 and S2/T1|"
              "Our weaknesses|WO|Challenges|Total 9|9|W1/O1 and S2/T1|"
              "WT|Dangers|Total 6|3|Twice S1/O1 and W1/T1|3|W1/T1|"
              "Conclusions without couplings|Nothing|Reversed|"
              "SO: strengths and opportunities; WO: weaknesses and opportunities; ST: strengths "
              "and threats; WT: weaknesses and threats. The number beside a conclusion is its "
              "weight in the strategy: the sum of the ratings of its couplings of that kind; a "
              "strategy’s total is the sum of its weights.");
    for (const auto& [name, places] : {std::pair("Twice S1/O1 and W1/T1", 2),
                                       {"S2/O1", 1},
                                       {"Nothing", 1},
                                       {"W1/O1 and S2/T1", 2},
                                       {"W1/T1", 1}})
        EXPECT_EQ(Count(texts, name), places) << name;
}

// The project's own headings, and a strategy without conclusions says so;
// without conclusions apart there is no heading for them.
TEST(StrategyPicture, ShowsTheProjectsHeadingsAndEmptyStrategies) {
    auto project = MixedProject({{"Only luck", {{4, 5}}}});
    project->Title = QStringLiteral("Custom");
    const std::pair<int, const char*> headings[] = {
        {hdStrengths, "Assets"}, {hdWeaknesses, "Gaps"},    {hdOpportunities, "Openings"},
        {hdThreats, "Risks"},    {hdPiecesOfLuck, "Seize"}, {hdChallenges, "Mend"},
        {hdConflicts, "Parry"},  {hdDangers, "Avoid"},
    };
    for (const auto& [number, text] : headings)
        project->Labels.SetValue(number, QString::fromUtf8(text));
    QTemporaryDir folder;
    const QString svg = folder.filePath(QStringLiteral("custom.svg"));
    SaveStrategyPicture(*project, svg);
    EXPECT_EQ(Joined(SvgTextElements(svg)).section('|', 0, -2),
              "Custom|Strategy matrix|Openings|Risks|Assets|SO|Seize|Total 6|6|Only luck|"
              "ST|Parry|Total 0|No conclusion|Gaps|WO|Mend|Total 0|No conclusion|"
              "WT|Avoid|Total 0|No conclusion");
}

// A name is never cut: one wider than the widest column goes on over more
// lines of one text element, in the strategies and apart alike, and a name
// that fits stays on one line.
TEST(StrategyPicture, WrapsLongNamesWhole) {
    const QString fits = QStringLiteral("Open a second shop near the station for the commuters");
    const QString tooLong =
        QStringLiteral("Train every baker in the sourdough methods of the region, then open a "
                       "school of our own and sell its courses online to the whole country, "
                       "with a book of our recipes and a weekly film of the bakehouse at dawn "
                       "for the customers who follow us");
    auto project = MixedProject();
    for (const QString& name : {fits, tooLong}) {
        for (const bool held : {true, false}) {
            auto guideline = std::make_unique<TGuideline>();
            guideline->Name = name;
            if (held)
                guideline->AddCouple(4, 1);
            project->Guidelines.push_back(std::move(guideline));
        }
    }
    QTemporaryDir folder;
    const QString svg = folder.filePath(QStringLiteral("long.svg"));
    SaveStrategyPicture(*project, svg);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(QFile::encodeName(svg).constData()));
    std::map<QString, std::vector<std::size_t>> lines;
    for (const pugi::xpath_node& found : document.select_nodes("//text")) {
        const auto tspans = found.node().select_nodes("tspan");
        QString shown = QString::fromUtf8(found.node().child_value());
        for (const pugi::xpath_node& tspan : tspans)
            shown += QString::fromUtf8(tspan.node().child_value());
        EXPECT_FALSE(shown.contains(QStringLiteral("…"))) << shown.toStdString();
        EXPECT_FALSE(found.node().child("title")) << shown.toStdString();
        lines[shown].push_back(std::max<std::size_t>(1, tspans.size()));
    }
    EXPECT_EQ(lines[fits], (std::vector<std::size_t>{1, 1})) << "in the strategy and apart";
    ASSERT_EQ(lines[tooLong].size(), 2u) << "in the strategy and apart";
    for (const std::size_t count : lines[tooLong])
        EXPECT_GT(count, 1u);
}

// PNG too, wide enough for a slide; another extension, or a folder that is
// not there, writes nothing.
TEST(StrategyPicture, WritesPngAndRefusesWhatItCannotWrite) {
    QTemporaryDir folder;
    const QString png = folder.filePath(QStringLiteral("strategies.png"));
    SaveStrategyPicture(*Strategies(), png);
    QImageReader reader(png);
    EXPECT_EQ(reader.format(), "png");
    EXPECT_GE(reader.size().width(), 1600);
    for (const QString name : {"strategies.jpg", "strategies", "missing/strategies.svg"})
        EXPECT_THROW(SaveStrategyPicture(*Strategies(), folder.filePath(name)), EStorageError)
            << name.toStdString();
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"strategies.png"});
}

// Written as the other pictures are: every shape and text takes a class of
// one style sheet, the same for 20 conclusions or 200, and no element a
// style of its own; the title of the project and what the picture shows are
// its own, in SVG and in PNG.
TEST(StrategyPicture, IsWrittenAsTheOtherPictures) {
    QTemporaryDir folder;
    const QString title = QString::fromUtf8("Boulangerie & fils – <2027>");
    std::array<QByteArray, 2> svgs;
    for (std::size_t i = 0; i < svgs.size(); ++i) {
        // Each strategy holds conclusions, and some stand apart.
        auto project = MixedProject();
        project->Title = title;
        const std::array<std::vector<TTOWSCouple>, 5> holds = {
            {{{4, 1}}, {{2, 1}}, {{4, 3}}, {{2, 3}}, {}}};
        for (int g = 0; g < (i == 0 ? 20 : 200); ++g) {
            auto guideline = std::make_unique<TGuideline>();
            guideline->Name = QStringLiteral("Conclusion %1").arg(g);
            guideline->Couples = holds[static_cast<std::size_t>(g) % holds.size()];
            project->Guidelines.push_back(std::move(guideline));
        }
        const QString svg = folder.filePath(QStringLiteral("strategies%1.svg").arg(i));
        SaveStrategyPicture(*project, svg);
        QFile file(svg);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        svgs[i] = file.readAll();
        const QString png = folder.filePath(QStringLiteral("strategies%1.png").arg(i));
        SaveStrategyPicture(*project, png);
        QImageReader reader(png);
        EXPECT_EQ(reader.text(QStringLiteral("Title")), title);
        EXPECT_EQ(reader.text(QStringLiteral("Description")), "Strategy matrix");
    }
    ExpectOneStyleSheet({svgs.begin(), svgs.end()});
    for (const QByteArray& svg : svgs) {
        pugi::xml_document document;
        ASSERT_TRUE(document.load_buffer(svg.constData(), static_cast<std::size_t>(svg.size())));
        EXPECT_EQ(QString::fromUtf8(document.child("svg").child("title").text().get()), title);
        EXPECT_EQ(QString::fromUtf8(document.child("svg").child("desc").text().get()),
                  "Strategy matrix");
    }
}
