/*
 * Converts between factor types, coupling kinds and marks, and from them to heading numbers and
 * string ids, by arithmetic on consecutive codes, so each enum must keep its order and spacing.
 */
#include "model/UntClassBasics.h"

#include "model/UntStringIds.h"

std::optional<TCouplingKind> GetCouplingKind(std::int32_t internalType, std::int32_t externalType) {
    if (!IsInternalType(internalType) || !IsExternalType(externalType))
        return std::nullopt;
    // Weakness (2) with threat (4) gives 2*(4-3)+2 = 4, danger; strength (1) with opportunity (3)
    // gives 1, piece of luck.
    return static_cast<TCouplingKind>(2 * (externalType - stOpportunity) + internalType);
}

bool IsInternalType(std::int32_t swotType) {
    return swotType == stStrength || swotType == stWeakness;
}

bool IsExternalType(std::int32_t swotType) {
    return swotType == stOpportunity || swotType == stThreat;
}

std::int32_t InternalTypeOf(TCouplingKind kind) {
    // Inverts that formula: conflict (3) gives (3-1)%2+1 = 1, strength, and ExternalTypeOf gives
    // (3-1)/2+3 = 4, threat.
    return (static_cast<int>(kind) - 1) % 2 + stStrength;
}

std::int32_t ExternalTypeOf(TCouplingKind kind) {
    return (static_cast<int>(kind) - 1) / 2 + stOpportunity;
}

QString HeadingKey(int number) {
    return QStringLiteral("Label") + QString::number(number);
}

int TypeHeading(std::int32_t swotType) {
    return hdStrengths + swotType - stStrength;
}

int KindHeading(TCouplingKind kind) {
    return hdPiecesOfLuck + static_cast<int>(kind) - 1;
}

int MarkHeading(std::int32_t mark) {
    return hdLowImportance + mark - mkLow;
}

int TypeNameId(std::int32_t swotType) {
    return StrTypeNameBase + swotType;
}

int StrategyLettersId(TCouplingKind kind) {
    return StrStrategyLettersBase + static_cast<int>(kind);
}

int KindNameId(TCouplingKind kind) {
    switch (kind) {
    case TCouplingKind::ckPieceOfLuck:
        return StrPieceOfLuck;
    case TCouplingKind::ckConflict:
        return StrConflict;
    case TCouplingKind::ckChallenge:
        return StrChallenge;
    case TCouplingKind::ckDanger:
        return StrDanger;
    }
    // Reached only for a value outside the four kinds.
    return StrPieceOfLuck;
}
