#pragma once
// The window's wording of a theme check, through tr() like every text on screen.

#include "media/ElementCheck.h"

#include <QString>
#include <QStringList>

/// One finding, as a sentence.
QString FindingText(const ElementReport& report, const Finding& finding);

/// The facts of a chosen file: "PNG, 240 × 320, 6 509 Б"; for animations with their frames.
QString FactsText(const ElementReport& report);

/// The colour scheme's file: "SkinScheme.col, 1 040 Б", or that the built-in scheme is used.
QString SchemeFactsText(const SchemeReport& report);

/// Each fault of the scheme file as a sentence: "Строка 7: ожидаются четыре трёхзначных числа
/// через пробел."
QStringList SchemeFindingTexts(const SchemeReport& report);

/// "Ошибок: 1, предупреждений: 0, замечаний: 2, не выбрано: 3"
QString TallyText(const CheckTally& tally);
