// The names a scene transfer proposes: the free name of an imported stage and the file name of an export.

#include "sharing/scene_transfer_texts.h"

#include <gtest/gtest.h>

namespace velkor {
namespace {

namespace st = scene_transfer;

// Beyond the exact text, each proposal is held to two general rules: it is free by nameTaken
// against the same library, and it has at most 160 characters.
TEST(SceneTransferNames, importProposalCountsPastEveryTakenNameInAnyCase)
{
    struct Case {
        const char *label;
        QString package;
        QStringList library;
        QString proposal;
    };
    // In the last row the suffix " (import 2)" takes 11 characters, so the name is cut to 149 to
    // keep the total at 160.
    const Case cases[] = {
        {"free", "Poranek", {"Wieczór"}, "Poranek"},
        {"taken", "Poranek", {"Poranek"}, "Poranek (import 2)"},
        {"taken with counter 2 in other case", "Poranek", {"poranek", "PORANEK (IMPORT 2)"}, "Poranek (import 3)"},
        {"a save's counter is no import's", "Poranek", {"Poranek", "Poranek (2)"}, "Poranek (import 2)"},
        {"160 characters", QString(160, u'a'), {QString(160, u'a')}, QString(149, u'a') + " (import 2)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const QString proposal = st::importProposal(c.package, c.library);
        EXPECT_EQ(proposal, c.proposal);
        EXPECT_FALSE(st::nameTaken(proposal, c.library));
        EXPECT_LE(proposal.size(), 160);
    }
}

TEST(SceneTransferNames, suggestedFileNameKeepsLettersPolishLettersSpacesUnderscoresAndHyphens)
{
    struct Case {
        QString stage;
        QString file;
    };
    // Each refused character becomes one underscore and none are merged: the two dots and the
    // backslash that open the third name give three. Letters outside the Polish alphabet, such as
    // é and ü, are replaced too, and the extension's own dot is added afterwards.
    const Case cases[] = {
        {"Trening A/B: dzień 1", "Trening A_B_ dzień 1.vkscene"},
        {"Źdźbło żółć ĄĘŁŃÓŚŹŻ_-x", "Źdźbło żółć ĄĘŁŃÓŚŹŻ_-x.vkscene"},
        {"..\\a*b?c\"d<e>f|g.h", "___a_b_c_d_e_f_g_h.vkscene"},
        {"Café ü", "Caf_ _.vkscene"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stage.toStdString());
        EXPECT_EQ(st::suggestedFileName(c.stage), c.file);
    }
}

} // namespace
} // namespace velkor
