#pragma once

#include "model/UntClassProject.h"
#include "reports/UntReportXml.h"

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <pugixml.hpp>
#include <utility>

// The text report: fills the loaded Writer content template in place with
// automatic styles and the report body made from the project.
void BuildTextReport(pugi::xml_document& document, const TProject& project);

// The helpers of the text report, on the template's automatic styles and body.
// An automatic style of the family with the properties, each named with its
// prefix ("fo:" or "style:"), after the parent style when there is one.
void AddStyle(pugi::xml_node styles, const TXmlNames& names, const char* name, const char* family,
              std::initializer_list<std::pair<const char*, const char*>> properties,
              const char* parent = nullptr);
void AddTextStyles(pugi::xml_document& document);
void AddHeading(pugi::xml_node body, const QString& text, int level);
void AddCommentParagraphs(pugi::xml_node body, const QStringList& comments);
void AddPlainParagraphs(pugi::xml_node body, const QStringList& lines);

// The next token of tag markup from the position, which it moves past the
// token: a text run, or one tag (up to three adjoining tags in one call).
struct TMarkupToken {
    QString Text;
    QStringList Tags;
};
TMarkupToken NextMarkupToken(const QString& markup, qsizetype& position);
