// Feedback to the game masters: the tab and kind buttons, the one edit box with its limit, an
// empty question refused, a send that clears the text, the list as question and answer rows made
// only while in view for lists of none to 10,000 questions, and closing through "out" back to the
// settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/layouts/TDControlButton.h"
#include "screens/tasks/GmQuestionLayer.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/GameEditBox.h"
#include "shell/kit/OnDemandList.h"
#include "tests/screens/activities/ActivitiesTestSupport.h"
#include "tests/shell/ShippedTextLookup.h"

namespace {

using activities_test::ActivitiesTest;
using tide::extension::TDControlButton;
using Texts = std::vector<std::string>;

// Fixture for the feedback screen. Its helpers turn the node tree into short strings, so a test
// compares whole button states and row lists at once; the server's replies are set by each test
// before it opens the screen.
class GmQuestionLayerTest : public ActivitiesTest {
protected:
    void SetUp() override
    {
        ActivitiesTest::SetUp();
        shell_test::useShippedTexts();
    }
    GmQuestionLayer* openFeedback()
    {
        GmQuestionLayer* feedback = openScreen<GmQuestionLayer>(scene);
        // The opening animation is played to its end here so that presses meet the screen at rest.
        seconds(0.3f);  // the "in" timeline
        return feedback;
    }
    static std::vector<GameEditBox*> editBoxes(GmQuestionLayer* feedback)
    {
        // Collects every edit box among the screen's direct children instead of stopping at the
        // first, so that tests can check there is exactly one after the pages have been switched.
        std::vector<GameEditBox*> boxes;
        for (tide::TDNode* child : childrenOf(feedback)) {
            if (auto* box = dynamic_cast<GameEditBox*>(child)) {
                boxes.push_back(box);
            }
        }
        return boxes;
    }
    // Types the text as the player would: into the box, then Return.
    static void write(GmQuestionLayer* feedback, const std::string& text)
    {
        GameEditBox* box = editBoxes(feedback).at(0);
        // The box's callbacks are called by hand in the order a real edit gives them: begin, the
        // text, then Return. No keyboard is involved, and at(0) throws if the screen has no box
        // yet.
        feedback->onEditingBegin(box);
        box->setInputText(text.c_str());
        feedback->onReturn(box);
    }
    // "chosen" or "offered", as the button stands.
    static std::string stateOf(const std::string& name)
    {
        auto* button = dynamic_cast<TDControlButton*>(named(name));
        if (button == nullptr) {
            return "missing";
        }
        // A chosen button is lit and takes no touch; an offered one is unlit and can be pressed.
        // Any other pairing reads "mixed", so a button left half switched fails every expectation
        // instead of passing as one of the two.
        const bool chosen = button->isHighlighted() && !button->isTouchEnabled();
        const bool offered = !button->isHighlighted() && button->isTouchEnabled();
        return chosen ? "chosen" : offered ? "offered" : "mixed";
    }
    // The rows shown: "Q name: text" or "A: text".
    static Texts rows(GmQuestionLayer* feedback)
    {
        Texts shown;
        HGVList* list = listUnder(feedback);
        // A screen without a list counts as one without rows.
        if (list == nullptr) {
            return shown;
        }
        for (tide::TDNode* line : childrenOf(list->getContainer())) {
            tide::TDNode* row = childrenOf(line).at(0);
            // Questions and answers share one row layout. Child 1 is visible only on an answer;
            // child 2 holds the asker's name and child 3 the text of either kind.
            const bool reply = visibleAt(row, {1});
            shown.push_back(reply ? "A: " + textAt(row, {3}) : "Q " + textAt(row, {2}) + ": " + textAt(row, {3}));
        }
        return shown;
    }
    // The row of that index as rows() shows it, or "-" while it is not made.
    static std::string rowText(GmQuestionLayer* feedback, int index)
    {
        // itemAt gives null for a row that is not made at the moment, and shownRows itself may be
        // null; both read as "-".
        tide::TDNode* line = feedback->shownRows() != nullptr ? feedback->shownRows()->itemAt(index) : nullptr;
        if (line == nullptr) {
            return "-";
        }
        tide::TDNode* row = childrenOf(line).at(0);
        return visibleAt(row, {1}) ? "A: " + textAt(row, {3}) : "Q " + textAt(row, {2}) + ": " + textAt(row, {3});
    }
};

TEST_F(GmQuestionLayerTest, TabsAndKindsAndTheOneEditBox)
{
    startServer({{"feedback.get_list", "{'code':0,'data':{'error':0,'list':[]}}"}});
    GmQuestionLayer* feedback = openFeedback();
    ASSERT_NE(nullptr, feedback);
    EXPECT_EQ(Texts{}, feedback->unboundNames());
    EXPECT_EQ(Texts{}, deadControls(feedback));
    // States are read from the nodes whose names end in "Button", while presses go to those ending
    // in "Btn".
    EXPECT_EQ((Texts{"chosen", "offered", "chosen", "offered"}),
              (Texts{stateOf("TiwenButton"), stateOf("SelectButton"), stateOf("BugButton"), stateOf("JianyiButton")}));
    EXPECT_EQ("bug", feedback->kind());
    ASSERT_EQ(1u, editBoxes(feedback).size());
    EXPECT_EQ(GmQuestionLayer::kMaxTextLength, editBoxes(feedback)[0]->getMaxLength());

    press("JianyiBtn");
    EXPECT_EQ("suggest", feedback->kind());
    EXPECT_EQ((Texts{"offered", "chosen"}), (Texts{stateOf("BugButton"), stateOf("JianyiButton")}));

    // The list tab is chosen at once; the page changes with the reply.
    press("SelectBtn");
    EXPECT_EQ((Texts{"offered", "chosen"}), (Texts{stateOf("TiwenButton"), stateOf("SelectButton")}));
    EXPECT_TRUE(named("AskPage")->isVisible());
    ASSERT_TRUE(settle());
    frame();
    EXPECT_FALSE(named("AskPage")->isVisible());
    EXPECT_TRUE(named("ListPage")->isVisible());
    // The box is a child of the screen and not of the ask page, so hiding the page does not hide
    // it; it has to be switched along with the page.
    EXPECT_FALSE(editBoxes(feedback)[0]->isVisible());

    // Going back needs no server call, so this is checked without settling. The kind had been left
    // on "suggest", which shows that it is reset.
    press("TiwenBtn");
    EXPECT_EQ("bug", feedback->kind()) << "the ask page starts on bug again";
    EXPECT_TRUE(named("AskPage")->isVisible());
    ASSERT_EQ(1u, editBoxes(feedback).size()) << "the box is made once";
    EXPECT_TRUE(editBoxes(feedback)[0]->isVisible());
}

TEST_F(GmQuestionLayerTest, AQuestionIsSentWithItsKindAndClearedOnlyWhenTaken)
{
    // The two replies are used in turn: the first send is refused with error 5, the second is
    // taken.
    startServer({{"feedback.send", "[{'code':0,'data':{'error':5}},{'code':0,'data':{'error':0}}]"}});
    GmQuestionLayer* feedback = openFeedback();
    press("SubmitBtn");
    EXPECT_EQ(tide::test::shippedText("@set_question_error_1"), tip());
    // Settling before looking at the calls gives a wrongly sent request time to arrive, so the
    // empty list means that none was made.
    ASSERT_TRUE(settle());
    EXPECT_EQ(Texts{}, calls());

    press("JianyiBtn");
    write(feedback, "More ships, please");
    EXPECT_EQ("More ships, please", shownText("CentextLabel"));
    press("SubmitBtn");
    ASSERT_TRUE(settle());
    EXPECT_EQ("More ships, please", shownText("CentextLabel")) << "a refused send keeps the text";

    press("SubmitBtn");
    ASSERT_TRUE(settle());
    // The second press sends the same kind and text without typing again, as the refusal left both
    // in place.
    EXPECT_EQ((Texts{"feedback.send[\"suggest\",\"More ships, please\"]",
                     "feedback.send[\"suggest\",\"More ships, please\"]"}),
              calls());
    EXPECT_EQ("", shownText("CentextLabel"));
    // The text lives in two places, the label and the box, and both must be emptied; otherwise the
    // next edit would start from the sent question.
    EXPECT_EQ("", editBoxes(feedback)[0]->getInputText());
    EXPECT_TRUE(named("AskPage")->isVisible()) << "no list is fetched after a send";
}

TEST_F(GmQuestionLayerTest, TheListShowsEachQuestionWithItsAnswer)
{
    // The three replies answer the three visits to the list in order. The first has a question
    // without a 'reply' member and the second has an empty one; either way the question still gets
    // its answer row, with no text.
    startServer({{"feedback.get_list",
                  "[{'code':0,'data':{'error':0,'list':[{'content':'Storm?','reply':'Calm by noon.'},"
                  "{'content':'Sort the bag?'}]}},"
                  "{'code':0,'data':{'error':0,'list':[{'content':'Thanks!','reply':''}]}},"
                  "{'code':0,'data':{'error':0,'list':[]}}]"}});
    GmQuestionLayer* feedback = openFeedback();
    press("SelectBtn");
    ASSERT_TRUE(settle());
    frame();
    EXPECT_EQ((Texts{"Q Captain Mara: Storm?", "A: Calm by noon.", "Q Captain Mara: Sort the bag?", "A: "}),
              rows(feedback));

    // The list is asked for anew on each visit, so leaving for the ask page and coming back brings
    // the next reply.
    press("TiwenBtn");
    press("SelectBtn");
    ASSERT_TRUE(settle());
    frame();
    EXPECT_EQ((Texts{"Q Captain Mara: Thanks!", "A: "}), rows(feedback)) << "only the last reply's rows";

    press("TiwenBtn");
    press("SelectBtn");
    ASSERT_TRUE(settle());
    frame();
    EXPECT_EQ(Texts{}, rows(feedback));
    EXPECT_TRUE(named("ListPage")->isVisible());
}

TEST_F(GmQuestionLayerTest, OnlyTheRowsInViewAreMadeHoweverLongTheList)
{
    const int sizes[] = {0, 1, 3, 10000};
    // Builds one JSON array with a reply for each size, in the order of sizes. The loop further
    // down has to ask in that same order, since the replies are handed out one after another.
    std::string replies = "[";
    for (int questions : sizes) {
        std::string list;
        for (int i = 0; i < questions; ++i) {
            // The std::string in the middle is what makes the pluses join text, as the separator
            // before it is a plain character pointer. For two questions the list becomes
            // {'content':'Q0','reply':'A0'},{'content':'Q1','reply':'A1'}.
            list += (i == 0 ? "" : ",") + std::string("{'content':'Q") + std::to_string(i) + "','reply':'A" +
                    std::to_string(i) + "'}";
        }
        // The text already holds the opening bracket, so a size above 1 means that a reply came
        // before and a comma is needed.
        replies += (replies.size() > 1 ? "," : "") + std::string("{'code':0,'data':{'error':0,'list':[") + list + "]}}";
    }
    startServer({{"feedback.get_list", replies + "]"}});
    GmQuestionLayer* feedback = openFeedback();
    for (int questions : sizes) {
        SCOPED_TRACE(questions);
        press("TiwenBtn");
        press("SelectBtn");
        ASSERT_TRUE(settle());
        frame();
        ASSERT_NE(nullptr, feedback->shownRows());
        // Each question gives two rows, its own at the even index 2 * i and its answer at the
        // next, so 10000 questions make 20000 rows.
        const int count = 2 * questions;
        // count() covers all rows of the list, made or not, while rows() sees only those that
        // exist as nodes. One question gives 2 and 2, three give 6 and 6, and 10000 give 20000 and
        // 6.
        EXPECT_EQ(count, feedback->shownRows()->count());
        // The list's 325 points hold five rows of 60 with 10 between them; one more is made below.
        EXPECT_EQ(static_cast<std::size_t>(std::min(count, 6)), rows(feedback).size());
        // With no rows, the indexes count - 1 and count - 2 below would be negative.
        if (questions == 0) {
            continue;
        }
        EXPECT_EQ("Q Captain Mara: Q0", rowText(feedback, 0));
        EXPECT_EQ("A: A0", rowText(feedback, 1));
        // Jumping straight to the end checks that the last pair is made on arrival with its own
        // texts. The limit of 12 afterwards leaves room for spare rows around the view but would
        // catch a list that keeps all it has made.
        feedback->shownRows()->scrollTo(count - 1);
        EXPECT_EQ("Q Captain Mara: Q" + std::to_string(questions - 1), rowText(feedback, count - 2));
        EXPECT_EQ("A: A" + std::to_string(questions - 1), rowText(feedback, count - 1));
        EXPECT_LE(rows(feedback).size(), 12u) << "the rows far from the view go";
    }
}

TEST_F(GmQuestionLayerTest, ClosingPlaysOutAndOpensTheSettings)
{
    standIns.standIn("SettingLayer");
    openFeedback();
    press("CloseBtn");
    frame();
    EXPECT_NE(nullptr, findOpenScreen("GmQuestionLayer", scene)) << "the out timeline plays first";
    // One frame after the press the screen is still there; once the closing animation has had its
    // 0.3 seconds it must be gone and the settings open in its place.
    seconds(0.3f);
    EXPECT_EQ(nullptr, findOpenScreen("GmQuestionLayer", scene));
    EXPECT_EQ(Texts{"SettingLayer"}, standIns.loaded);
    EXPECT_NE(nullptr, findOpenScreen("SettingLayer", scene));
}

}  // namespace
