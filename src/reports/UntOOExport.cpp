/*
 * Builds the text report's OpenDocument content with pugixml: styles are added to the template's
 * automatic styles, then headings and paragraphs are appended to its body, named with the
 * template's own namespace prefixes. Comment markup is cut into tokens of tags or text by
 * NextMarkupToken, and AddCommentParagraphs turns the tokens into paragraphs and spans. Each span
 * names its style through SpanStyle, which relies on the text style names that AddTextStyles
 * registers. BuildTextReport ties these together: the styles, the title of the contents, the
 * project, its factors by type and mark, its conclusions with weights, then couplings listed by
 * kind and by conclusion.
 */
#include "reports/UntOOExport.h"

#include "model/UntStrings.h"
#include "reports/UntReportXml.h"
#include "storage/UntIO.h"
#include "storage/UntUtils.h"

#include <array>
#include <cstring>
#include <memory>

namespace {

// The only tags the markup may hold; TagAt recognizes no others, so any other "<" is text.
// AddCommentParagraphs tells these tags apart by their last two characters, so their spelling
// matters there.
const std::array<QString, 7> Tags = {"<b>", "</b>", "<i>", "</i>", "<u>", "</u>", "<br>"};

// The tag that starts at the position, or none.
const QString* TagAt(const QString& markup, qsizetype position) {
    const auto tag = std::ranges::find_if(Tags, [&](const QString& candidate) {
        return QStringView(markup).mid(position).startsWith(candidate);
    });
    return tag == Tags.end() ? nullptr : &*tag;
}

// The names of the report's elements and attributes in the template's prefixes.
struct TTextNames {
    explicit TTextNames(pugi::xml_node root)
        : names(root), h(names(TextNamespace, "h")), p(names(TextNamespace, "p")),
          span(names(TextNamespace, "span")), styleName(names(TextNamespace, "style-name")),
          level(names(TextNamespace, "level")) {}
    // names is declared first, so it is built before the other members that are computed from it;
    // members are initialized in declaration order.
    TXmlNames names;
    std::string h, p, span, styleName, level;
};

// The names of the document that holds the node.
TTextNames CurrentNames(pugi::xml_node anyNode) {
    // The first element child of the document root is the document element; a node in no document
    // yields names made from an empty node.
    for (const pugi::xml_node child : anyNode.root().children())
        if (child.type() == pugi::node_element)
            return TTextNames(child);
    return TTextNames(pugi::xml_node());
}

// Whether the paragraph holds nothing but line breaks.
bool HoldsOnlyLineBreaks(pugi::xml_node paragraph) {
    // A paragraph without children also counts, so an empty trailing paragraph is removed as well.
    for (pugi::xml_node span : paragraph.children())
        for (const char* c = span.text().get(); *c; ++c)
            if (*c != '\r' && *c != '\n')
                return false;
    return true;
}

// Example: bold and underline give "Tboldunderl". The parts come in the order bold, ital, underl,
// the same order as the names AddTextStyles registers, so each combination finds its style.
QString SpanStyle(bool bold, bool italic, bool underline) {
    if (!bold && !italic && !underline)
        return QStringLiteral("Standard");
    return QStringLiteral("T") + (bold ? "bold" : "") + (italic ? "ital" : "") +
           (underline ? "underl" : "");
}

} // namespace

// Each property is written "prefix:name"; the prefix fo selects FoNamespace and any other prefix
// StyleNamespace, and the part after the colon becomes the attribute in the template's prefix.
// parent, when given, names the style this one inherits from.
void AddStyle(pugi::xml_node styles, const TXmlNames& names, const char* name, const char* family,
              std::initializer_list<std::pair<const char*, const char*>> properties,
              const char* parent) {
    pugi::xml_node style = styles.append_child(names(StyleNamespace, "style").c_str());
    style.append_attribute(names(StyleNamespace, "name").c_str()).set_value(name);
    style.append_attribute(names(StyleNamespace, "family").c_str()).set_value(family);
    if (parent)
        style.append_attribute(names(StyleNamespace, "parent-style-name").c_str())
            .set_value(parent);
    pugi::xml_node props = style.append_child(names(StyleNamespace, "properties").c_str());
    for (const auto& [attribute, value] : properties) {
        const char* colon = std::strchr(attribute, ':');
        const std::string prefix(attribute, colon);
        const char* uri = prefix == "fo" ? FoNamespace : StyleNamespace;
        props.append_attribute(names(uri, colon + 1).c_str()).set_value(value);
    }
}

// The seven text styles cover every name SpanStyle makes besides Standard; renaming one on either
// side leaves spans with a style name the document does not define.
void AddTextStyles(pugi::xml_document& document) {
    const pugi::xml_node root = document.document_element();
    const TXmlNames names(root);
    pugi::xml_node styles = RequiredChild(root, names(OfficeNamespace, "automatic-styles"));
    const char* bold = "fo:font-weight";
    const char* italic = "fo:font-style";
    const char* underline = "style:text-underline";
    AddStyle(styles, names, "Tbold", "text", {{bold, "bold"}});
    AddStyle(styles, names, "Tital", "text", {{italic, "italic"}});
    AddStyle(styles, names, "Tunderl", "text", {{underline, "single"}});
    AddStyle(styles, names, "Tboldital", "text", {{bold, "bold"}, {italic, "italic"}});
    AddStyle(styles, names, "Tboldunderl", "text", {{bold, "bold"}, {underline, "single"}});
    AddStyle(styles, names, "Titalunderl", "text", {{italic, "italic"}, {underline, "single"}});
    AddStyle(styles, names, "Tbolditalunderl", "text",
             {{bold, "bold"}, {italic, "italic"}, {underline, "single"}});
    AddStyle(styles, names, "PageBreak", "paragraph", {{"fo:break-before", "page"}});
    AddStyle(styles, names, "Table1", "table", {{"style:width", "16.999cm"}});
    AddStyle(styles, names, "Table1.A", "table-column", {{"style:column-width", "5.999cm"}});
    AddStyle(styles, names, "Table1.B", "table-column", {{"style:column-width", "10.999cm"}});
    AddStyle(styles, names, "Table1.C", "table-column", {{"style:column-width", "2.999cm"}});
    AddStyle(styles, names, "Cell1", "table-cell",
             {{"fo:padding", "0.097cm"}, {"fo:border", "0.002cm solid #000000"}});
    AddStyle(styles, names, "fr3", "graphics",
             {{"style:horizontal-pos", "center"}, {"style:horizontal-rel", "paragraph"}}, "OLE");
}

// The level goes into both the style name and the outline level: level 3 gives style "Heading 3"
// with level 3.
void AddHeading(pugi::xml_node body, const QString& text, int level) {
    const TTextNames names = CurrentNames(body);
    pugi::xml_node heading = body.append_child(names.h.c_str());
    heading.append_attribute(names.styleName.c_str())
        .set_value(("Heading " + std::to_string(level)).c_str());
    heading.append_attribute(names.level.c_str()).set_value(level);
    heading.text().set(XmlUtf8(text).constData());
}

TMarkupToken NextMarkupToken(const QString& markup, qsizetype& position) {
    TMarkupToken token;
    // At most three tags in a row go into one token; further tags come with the next call.
    // Example: "<b><i>x" from 0 gives the tags <b> and <i> and moves position to 6; the next call
    // returns the text "x".
    for (int consumed = 0; consumed < 3; ++consumed) {
        const QString* tag = TagAt(markup, position);
        if (!tag)
            break;
        token.Tags << *tag;
        position += tag->size();
    }
    // A token holds either tags or text, never both.
    if (!token.Tags.isEmpty())
        return token;
    // The text runs to the next "<" that opens a tag; each character is
    // looked at once, so a long comment costs in proportion to its length.
    qsizetype next = position;
    while ((next = markup.indexOf(QLatin1Char('<'), next)) >= 0 && !TagAt(markup, next))
        ++next;
    // Example: "a<c>b<br>" from 0: "<c>" is no tag, so the text is "a<c>b" and position stops at
    // the "<br>".
    if (next < 0)
        next = markup.size();
    token.Text = markup.mid(position, next - position);
    position = next;
    return token;
}

void AddCommentParagraphs(pugi::xml_node body, const QStringList& comments) {
    const TTextNames names = CurrentNames(body);
    const QString markup = RtfToTagMarkup(comments).front();
    const auto newParagraph = [&] {
        pugi::xml_node paragraph = body.append_child(names.p.c_str());
        paragraph.append_attribute(names.styleName.c_str()).set_value("Text body indent");
        return paragraph;
    };
    pugi::xml_node paragraph = newParagraph();
    // The style flags carry over across paragraph breaks; only the matching closing tag clears
    // them.
    bool bold = false, italic = false, underline = false, breakPending = false;
    // A <br> only marks a break; the new paragraph opens when a tag or text follows, so a break at
    // the very end adds no paragraph. Example: "a<br><br>b" gives the paragraphs "a", an empty one
    // and "b".
    const auto openPendingParagraph = [&] {
        if (breakPending)
            paragraph = newParagraph();
        breakPending = false;
    };
    for (qsizetype position = 0; position < markup.size();) {
        const TMarkupToken token = NextMarkupToken(markup, position);
        for (const QString& tag : token.Tags) {
            openPendingParagraph();
            // <br> is handled first; the rest are told apart by their ending, so only <u> and </u>
            // reach the last branch.
            if (tag == QLatin1String("<br>"))
                breakPending = true;
            else if (tag.endsWith(QLatin1String("b>")))
                bold = !tag.startsWith(QLatin1String("</"));
            else if (tag.endsWith(QLatin1String("i>")))
                italic = !tag.startsWith(QLatin1String("</"));
            else
                underline = !tag.startsWith(QLatin1String("</"));
        }
        if (token.Text.isEmpty())
            continue;
        openPendingParagraph();
        pugi::xml_node span = paragraph.append_child(names.span.c_str());
        span.append_attribute(names.styleName.c_str())
            .set_value(SpanStyle(bold, italic, underline).toUtf8().constData());
        span.text().set(XmlUtf8(token.Text).constData());
    }
    // Comment text ends with a paragraph mark: the paragraph after it holds
    // at most the line breaks that followed the mark, and is no paragraph of
    // the comment. Text after the last mark stays.
    if (!breakPending && HoldsOnlyLineBreaks(paragraph))
        body.remove_child(paragraph);
}

// Each line becomes one paragraph with its text taken literally, so "<b>" in a line is printed as
// it stands.
void AddPlainParagraphs(pugi::xml_node body, const QStringList& lines) {
    const TTextNames names = CurrentNames(body);
    for (const QString& line : lines) {
        pugi::xml_node paragraph = body.append_child(names.p.c_str());
        paragraph.append_attribute(names.styleName.c_str()).set_value("Text body indent");
        paragraph.text().set(XmlUtf8(line).constData());
    }
}

namespace {

// The comments of a project, factor or conclusion, when they show anything.
void AddComments(pugi::xml_node body, const QStringList& comments) {
    // Comments without visible text add nothing, not even an empty paragraph.
    if (HasVisibleText(LinesToStream(comments)))
        AddCommentParagraphs(body, comments);
}

// The table of contents is titled in the interface's language, also when the
// suite makes it anew from its title template.
void NameContents(pugi::xml_node body) {
    // A template without a table of contents yields pugixml's null nodes here, on which setting
    // text does nothing, so the body stays as it was.
    const TXmlNames names(body.parent());
    const QByteArray title = XmlUtf8(LoadStr(StrReportContents));
    const pugi::xml_node contents = body.child(names(TextNamespace, "table-of-content").c_str());
    const pugi::xml_node source =
        contents.child(names(TextNamespace, "table-of-content-source").c_str());
    source.child(names(TextNamespace, "index-title-template").c_str())
        .text()
        .set(title.constData());
    contents.child(names(TextNamespace, "index-body").c_str())
        .child(names(TextNamespace, "index-title").c_str())
        .child(names(TextNamespace, "p").c_str())
        .text()
        .set(title.constData());
}

} // namespace

void BuildTextReport(pugi::xml_document& document, const TProject& project) {
    const pugi::xml_node root = document.document_element();
    const TXmlNames names(root);
    // Both parts are looked up before the first change, so a failure in either lookup happens
    // before the document is touched.
    RequiredChild(root, names(OfficeNamespace, "automatic-styles"));
    pugi::xml_node body = RequiredChild(root, names(OfficeNamespace, "body"));
    AddTextStyles(document);
    NameContents(body);
    const TLabels& labels = project.Labels;

    AddHeading(body, project.Title, 1);
    AddComments(body, project.Comments);
    AddHeading(body, labels.Value(hdSituationAnalysis), 2);
    // Two groups, each a heading label with the two factor types under it, in this order.
    for (const auto& [groupHeading, types] : {std::pair{2, std::array{stStrength, stWeakness}},
                                              {3, std::array{stOpportunity, stThreat}}}) {
        AddHeading(body, labels.Value(groupHeading), 3);
        for (const std::int32_t type : types) {
            AddHeading(body, labels.Value(TypeHeading(type)), 4);
            // Factors come in FactorsByImportance's order, each as a level 6 heading, its name, "
            // - " and its mark's label, followed by its comments.
            for (const std::int32_t position : FactorsByImportance(project, type)) {
                const TTOWSItem& item = *project.Items[position];
                // A mark outside the scale has no words to show.
                if (item.Mark < mkLow || item.Mark > mkHigh)
                    continue;
                AddHeading(body,
                           item.Name + QStringLiteral(" - ") + labels.Value(MarkHeading(item.Mark)),
                           6);
                AddComments(body, item.Comments);
            }
        }
    }
    // Without conclusions the report ends here, also without the two coupling sections.
    if (project.Guidelines.empty())
        return;

    AddHeading(body, labels.Value(hdConclusions), 2);
    for (const auto& guideline : project.Guidelines) {
        // Example: a conclusion "X" of weight 12 gives "X - ", the weight label, then " : 12".
        AddHeading(body,
                   guideline->Name + QStringLiteral(" - ") + labels.Value(hdWeight) +
                       QStringLiteral(" : ") +
                       QString::number(GetGuidelineWeight(project, *guideline)),
                   6);
        AddComments(body, guideline->Comments);
    }

    const TCoupleIndex holders(project);
    const std::vector<TCoupling> held = holders.HeldInReportOrder(project);
    AddHeading(body, labels.Value(hdConclusionsByCoupling), 2);
    std::optional<TCouplingKind> shownKind;
    // Each conclusion's captions by kind, in report order, once per record.
    std::vector<std::vector<std::pair<TCouplingKind, QString>>> byGuideline(
        project.Guidelines.size());
    for (const TCoupling& coupling : held) {
        // A kind heading is written when the kind differs from the previous coupling's; the first
        // coupling always gets one, as shownKind starts empty. Each kind has a single heading only
        // if held keeps the couplings of a kind together.
        if (shownKind != coupling.Kind)
            AddHeading(body, labels.Value(KindHeading(coupling.Kind)), 3);
        shownKind = coupling.Kind;
        const QString caption = GetCouplingCaption(project, coupling.Index1, coupling.Index2);
        AddHeading(body, caption, 4);
        AddHeading(body, labels.Value(hdResultingConclusions) + QStringLiteral(" :"), 5);
        // The names are plain text already, and are printed as they are.
        QStringList names;
        // Each holder index g indexes both Guidelines and byGuideline, so it must be below the
        // number of conclusions.
        for (const int g : holders.Holders(coupling.Index1, coupling.Index2)) {
            names << project.Guidelines[static_cast<std::size_t>(g)]->Name;
            byGuideline[static_cast<std::size_t>(g)].push_back({coupling.Kind, caption});
        }
        // All the holders go into one paragraph, such as "A ; B".
        AddPlainParagraphs(body, {names.join(QStringLiteral(" ; "))});
    }

    AddHeading(body, labels.Value(hdCouplingsByConclusion), 2);
    for (std::size_t g = 0; g < project.Guidelines.size(); ++g) {
        AddHeading(body, project.Guidelines[g]->Name, 3);
        const auto& captions = byGuideline[g];
        // Consecutive entries of the same kind share one kind heading, in the order they were
        // collected. Example: (K1,c1), (K1,c2), (K2,c3) give a K1 heading with c1 and c2, then a
        // K2 heading with c3. A conclusion that no coupling holds gets only its name heading.
        for (auto from = captions.begin(); from != captions.end();) {
            const auto to = std::find_if(from, captions.end(), [from](const auto& entry) {
                return entry.first != from->first;
            });
            AddHeading(body, labels.Value(KindHeading(from->first)), 4);
            QStringList lines;
            for (auto it = from; it != to; ++it)
                lines << it->second;
            AddPlainParagraphs(body, lines);
            from = to;
        }
    }
}
