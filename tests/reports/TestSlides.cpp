// The slides of an analysis, as the presentation written for the office suite.
#include "ProjectBuilder.h"
#include "model/UntStrings.h"
#include "reports/UntSlides.h"
#include "storage/UntArchive.h"
#include "storage/UntRtf.h"

#include <QRectF>
#include <QRegularExpression>
#include <QSizeF>
#include <algorithm>
#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace {

const char* const Type = "application/vnd.oasis.opendocument.presentation";

// A paragraph's text as a reader shows it: runs of blanks and tabs given back.
QString ParagraphText(pugi::xml_node node) {
    QString text;
    for (const pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_pcdata)
            text += QString::fromUtf8(child.value());
        else if (QLatin1String(child.name()) == "text:s")
            text += QString(child.attribute("text:c").as_int(1), QLatin1Char(' '));
        else if (QLatin1String(child.name()) == "text:tab")
            text += QLatin1Char('\t');
        else
            text += ParagraphText(child);
    }
    return text;
}

qreal Points(const char* length) {
    return QString::fromLatin1(length).remove("pt").toDouble();
}

struct TShownSlide {
    QString Title;
    // The paragraphs of the other frames, in order.
    QStringList Body;
    QStringList Notes;
    bool Picture = false;
    // Every frame lies on the slide.
    bool OnSlide = true;
};

struct TShown {
    QSizeF Size;
    std::vector<TShownSlide> Slides;
    QByteArray Package;
};

TShown Show(const TProject& project) {
    TShown shown;
    shown.Package = BuildSlides(project);
    pugi::xml_document styles;
    EXPECT_TRUE(styles.load_string(
        ExtractEntryFromMemory(shown.Package, "styles.xml", 1 << 24).constData()));
    const pugi::xml_node page = styles.select_node("//style:page-layout-properties").node();
    shown.Size = QSizeF(Points(page.attribute("fo:page-width").value()),
                        Points(page.attribute("fo:page-height").value()));
    pugi::xml_document content;
    EXPECT_TRUE(content.load_string(
        ExtractEntryFromMemory(shown.Package, "content.xml", 1 << 26).constData(),
        pugi::parse_default | pugi::parse_ws_pcdata));
    for (const pugi::xpath_node& found : content.select_nodes("//draw:page")) {
        TShownSlide slide;
        for (const pugi::xml_node frame : found.node().children("draw:frame")) {
            const QRectF rect(Points(frame.attribute("svg:x").value()),
                              Points(frame.attribute("svg:y").value()),
                              Points(frame.attribute("svg:width").value()),
                              Points(frame.attribute("svg:height").value()));
            slide.OnSlide = slide.OnSlide && QRectF(QPointF(), shown.Size).contains(rect);
            if (frame.child("draw:image")) {
                slide.Picture = true;
                continue;
            }
            const bool title = QLatin1String(frame.attribute("draw:name").value()) == "Title";
            for (const pugi::xml_node p : frame.child("draw:text-box").children("text:p"))
                (title ? slide.Title : slide.Body.emplace_back()) += ParagraphText(p);
        }
        for (const pugi::xpath_node& note : found.node().select_nodes("presentation:notes//text:p"))
            slide.Notes << ParagraphText(note.node());
        shown.Slides.push_back(slide);
    }
    return shown;
}

QStringList Titles(const TShown& shown) {
    QStringList titles;
    for (const TShownSlide& slide : shown.Slides)
        titles << slide.Title;
    return titles;
}

} // namespace

// Sixteen by nine; the title slide, the four lists, the TOWS matrix, the
// strategy matrix, then the conclusions heaviest first, equal weights in
// list order; a factor's comment in the notes of its slide. The package
// opens with its type, stored, where readers look for it.
TEST(Slides, FollowTheAnalysisInOrder) {
    auto project =
        MixedProject({{"Light", {{0, 3}}}, {"Heavy", {{4, 1}}}, {"Also light", {{0, 3}}}});
    project->Title = QStringLiteral("Plan");
    project->Comments = WriteRtf({{{"The first paragraph."}}, {{"The second."}}});
    project->Items[4]->Comments = WriteRtf({{{"Our best asset"}}});
    const TShown shown = Show(*project);
    EXPECT_EQ(shown.Package.indexOf(Type), 38) << "right after the local header of mimetype";
    EXPECT_DOUBLE_EQ(shown.Size.width() / shown.Size.height(), 16.0 / 9.0);
    EXPECT_EQ(Titles(shown),
              (QStringList{"Plan", "Our strengths", "Our weaknesses", "External Opportunities",
                           "External Threats", "TOWS matrix", "Strategy matrix", "Heavy", "Light",
                           "Also light"}));
    ASSERT_EQ(shown.Slides.size(), 10u);
    EXPECT_EQ(shown.Slides[0].Body.size(), 2u);
    EXPECT_EQ(shown.Slides[0].Body.back(), "The first paragraph.");
    EXPECT_EQ(shown.Slides[1].Body,
              (QStringList{"S1 — Medium importance", "S2 — High importance"}));
    EXPECT_EQ(shown.Slides[1].Notes, QStringList{"S2: Our best asset"});
    EXPECT_TRUE(shown.Slides[5].Picture) << "a small matrix as its picture";
    EXPECT_EQ(shown.Slides[6].Body,
              (QStringList{"SO  Pieces of luck  Total 9", "Our strengths × External Opportunities",
                           "9   Heavy", "WO  Challenges  Total 0",
                           "Our weaknesses × External Opportunities", "No conclusion",
                           "ST  Conflicts  Total 4", "Our strengths × External Threats",
                           "2   Light", "2   Also light", "WT  Dangers  Total 0",
                           "Our weaknesses × External Threats", "No conclusion"}));
    EXPECT_EQ(shown.Slides[7].Body,
              (QStringList{"Weight 9", "Couplings that support it", "S2 × O1 — 9"}));
    for (const TShownSlide& slide : shown.Slides)
        EXPECT_TRUE(slide.OnSlide) << slide.Title.toStdString();
}

// What does not fit goes on to further slides, each name whole in one
// paragraph and every frame on its slide; a matrix too large for a picture
// is told by its strongest couplings; a name longer than a title holds
// stands whole at the top of its slide.
TEST(Slides, ACrowdedAnalysisContinuesOnFurtherSlides) {
    const auto project = CrowdedProject();
    const TShown shown = Show(*project);
    const QStringList titles = Titles(shown);
    EXPECT_GE(titles.count("Our strengths (continued)"), 1);
    EXPECT_GE(titles.count("Strategy matrix (continued)"), 1);
    QStringList paragraphs;
    QStringList notes;
    for (const TShownSlide& slide : shown.Slides) {
        EXPECT_TRUE(slide.OnSlide) << slide.Title.toStdString();
        paragraphs << slide.Title << slide.Body;
        notes << slide.Notes;
    }
    for (const auto& item : project->Items) {
        EXPECT_EQ(
            paragraphs
                .filter(QRegularExpression("^" + QRegularExpression::escape(item->Name) + " — "))
                .size(),
            1)
            << item->Name.toStdString();
        EXPECT_TRUE(notes.contains(item->Name + ": " +
                                   PlainText(ReadRtf(item->Comments.join(""))).trimmed()))
            << item->Name.toStdString();
    }
    const auto tows = std::ranges::find(titles, "TOWS matrix") - titles.begin();
    EXPECT_FALSE(shown.Slides[static_cast<std::size_t>(tows)].Picture);
    EXPECT_EQ(shown.Slides[static_cast<std::size_t>(tows)].Body.value(0),
              "The 12 strongest of 3,600 couplings");
    for (const auto& guideline : project->Guidelines)
        EXPECT_TRUE(paragraphs.contains(guideline->Name)) << guideline->Name.toStdString();
    // The long comment goes on over the conclusion's own slides.
    EXPECT_GE(titles.count("Conclusion 3: act on the market (continued)"), 1);
}

// The captions are in the language asked for, the project's texts as they are.
TEST(Slides, CaptionsInTheLanguageAskedFor) {
    auto project = MixedProject({{"Saisir", {{4, 1}}}});
    project->Title = QStringLiteral("Plan");
    const TCaptionLanguage french(TLanguage::French);
    const TShown shown = Show(*project);
    EXPECT_EQ(
        Titles(shown).mid(1),
        (QStringList{"Our strengths", "Our weaknesses", "External Opportunities",
                     "External Threats", "Matrice TOWS", "Matrice des stratégies", "Saisir"}));
    EXPECT_EQ(shown.Slides.back().Body,
              (QStringList{"Poids 9", "Couplages qui la soutiennent", "S2 × O1 — 9"}));
}

// A factor's name longer than a slide goes on over the next one, between
// lines, whole once joined; its comment is in the notes of both, and the
// factors after it keep theirs.
TEST(Slides, AFactorTooLongForASlideGoesOnAndKeepsItsNotes) {
    auto project = MakeProject({{"", stStrength, 3}, {"After it", stStrength, 1}});
    project->Items[0]->Name =
        QStringLiteral("Recipes handed down over three generations, ").repeated(60).trimmed();
    project->Items[0]->Comments = WriteRtf({{{"Long"}}});
    project->Items[1]->Comments = WriteRtf({{{"Short"}}});
    const TShown shown = Show(*project);
    const QStringList titles = Titles(shown);
    const auto first = titles.indexOf("Our strengths");
    ASSERT_GE(titles.count("Our strengths (continued)"), 1);
    QString listed;
    QStringList notes;
    for (auto s = first; s < titles.indexOf("Our weaknesses"); ++s) {
        listed += shown.Slides[static_cast<std::size_t>(s)].Body.join(QString());
        notes << shown.Slides[static_cast<std::size_t>(s)].Notes;
    }
    EXPECT_EQ(listed, project->Items[0]->Name + " — High importance" + "After it — Low importance");
    EXPECT_GE(notes.count(project->Items[0]->Name + ": Long"), 2);
    EXPECT_EQ(notes.count("After it: Short"), 1);
}
