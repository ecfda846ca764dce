#pragma once

#include "model/UntClassProject.h"

#include <QByteArray>
#include <QString>
#include <functional>

// The slides of an analysis for a meeting, 16:9: a title slide; the four
// lists of factors with their marks, each factor's comment in the notes of
// its slide; the TOWS matrix, as a picture or, for a large one, its
// strongest couplings; the strategy matrix; then a slide per conclusion,
// heaviest first, with its weight, its comment and the couplings that support
// it. Everything but the matrix's picture is text a person can edit, laid
// out so that it stays on its slide: what does not fit goes on to a further
// slide. Captions are in the language of LoadStr, the project's texts as
// they are.

// The formats, by the extension of the target: 1 OpenDocument (.odp),
// 2 PowerPoint (.pptx), 3 PDF; 0 for another extension.
int SlidesFormatOf(const QString& path);
// The extensions, and the filters of a save dialog, in the order of the formats.
QStringList SlidesExtensions();
QStringList SlidesFilters();

// The OpenDocument presentation of the project, calling checkpoint now and
// then; what it raises stops the slides. Needs a QGuiApplication, for the
// fonts that lay the text out and for the matrix's picture.
QByteArray BuildSlides(const TProject& project, const std::function<void()>& checkpoint = {});

// Writes the slides to the target in the format of its extension, the
// presentation converted by the office suite for the formats other than
// OpenDocument, as ExportReport does. Raises EStorageError for another
// extension or when the file cannot be written, EConversionError when the
// suite fails; the target is then left as it was.
void ExportSlides(const TProject& project, const QString& target,
                  const std::function<void(int statusId)>& status = {},
                  const std::function<void()>& whileWaiting = {},
                  const std::function<void()>& conversionBegun = {});
