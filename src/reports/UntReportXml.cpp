/*
 * Reading helpers for report templates and projects. TXmlNames maps each namespace URI declared on
 * a root element to the prefix the template gives it, so qualified names are built from URIs
 * whatever prefixes a template uses. TCoupleIndex indexes the couples of every guideline by pair,
 * which lets callers ask which guidelines hold a pair and which second indices go with a first
 * one. Failures are raised as EStorageError carrying a localized message.
 */
#include "reports/UntReportXml.h"

#include "model/UntCouplingOrders.h"
#include "model/UntStrings.h"
#include "storage/UntErrors.h"
#include "storage/UntUtils.h"

#include <cstring>

namespace {

// Packs two indices into one key, the first in the high 32 bits and the second in the low ones.
// Going through uint32 keeps a negative first index from sign-extending over the second: (1, 2)
// gives 0x0000000100000002.
std::uint64_t Key(std::int32_t index1, std::int32_t index2) {
    return (std::uint64_t{static_cast<std::uint32_t>(index1)} << 32) |
           static_cast<std::uint32_t>(index2);
}

} // namespace

// Only attributes spelled "xmlns:prefix" are read, with the URI as key and the text after the
// colon as value; a default "xmlns" declaration has no prefix and is not recorded.
TXmlNames::TXmlNames(pugi::xml_node root) {
    for (const pugi::xml_attribute attribute : root.attributes()) {
        const char* name = attribute.name();
        if (std::strncmp(name, "xmlns:", 6) == 0)
            FPrefixes.emplace(attribute.value(), name + 6);
    }
}

// A URI the root never declared raises EStorageError naming that URI.
std::string TXmlNames::operator()(const char* uri, const char* local) const {
    const auto found = FPrefixes.find(uri);
    if (found == FPrefixes.end())
        throw EStorageError(FillTemplate(LoadStr(StrTemplateNamespace), QString::fromLatin1(uri)));
    return found->second + ':' + local;
}

// Guidelines are walked in order, and each pair collects the positions of the guidelines holding
// it. A guideline that lists a pair twice appears twice. A partner is recorded only when its pair
// is first met, so Partners lists each second index once, in first-seen order.
TCoupleIndex::TCoupleIndex(const TProject& project) {
    for (std::size_t g = 0; g < project.Guidelines.size(); ++g)
        for (const TTOWSCouple& couple : project.Guidelines[g]->Couples) {
            std::vector<int>& holders = FHolders[Key(couple.Index1, couple.Index2)];
            if (holders.empty())
                FPartners[couple.Index1].push_back(couple.Index2);
            holders.push_back(static_cast<int>(g));
        }
}

// An unknown index yields a static empty vector, so the returned reference stays valid either way.
const std::vector<std::int32_t>& TCoupleIndex::Partners(std::int32_t index1) const {
    static const std::vector<std::int32_t> none;
    const auto found = FPartners.find(index1);
    return found == FPartners.end() ? none : found->second;
}

const std::vector<int>& TCoupleIndex::Holders(std::int32_t index1, std::int32_t index2) const {
    static const std::vector<int> none;
    const auto found = FHolders.find(Key(index1, index2));
    return found == FHolders.end() ? none : found->second;
}

// Each key is split back into its two indices, reversing Key; EnumerateReportCouplings then sets
// the report order.
std::vector<TCoupling> TCoupleIndex::HeldInReportOrder(const TProject& project) const {
    std::vector<TTOWSCouple> held;
    held.reserve(FHolders.size());
    for (const auto& entry : FHolders)
        held.push_back({static_cast<std::int32_t>(entry.first >> 32),
                        static_cast<std::int32_t>(entry.first & 0xFFFFFFFFu)});
    return EnumerateReportCouplings(project, held);
}

// Throws with the element's name when the child is missing, instead of returning a null node.
pugi::xml_node RequiredChild(pugi::xml_node root, const std::string& name) {
    const pugi::xml_node child = root.child(name.c_str());
    if (!child)
        throw EStorageError(
            FillTemplate(LoadStr(StrTemplateElement), QString::fromStdString(name)));
    return child;
}
