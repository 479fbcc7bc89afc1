// The credits roll: the exit prompt and its input, the flight of each section into its column
// and out again, and the return to the start session.

#include "game/components/credits.h"

#include "engine/core/engine.h"
#include "engine/resources/resource_table.h"
#include "engine/utils/random.h"

#include "level_fixtures.h"
#include "support/report_capture.h"

#include <string>
#include <vector>

namespace
{
// Drives the credits one frame at a time by calling show_exit_prompt and roll directly and reading
// the requests they put in render_queue. The fixture's numbers set the pace: frames of 0.25 s
// against phases of 1 s, where a phase ends only once its time is exceeded, so flying in, holding
// and flying out take five rolls each and a section takes fifteen. The exit input and the end of
// the roll both lead to the start session, which start_session_exists enters in the resource
// table. The destructor resets the engine state that the tests change.
class CreditsTest : public LevelObjectInputTest
{
protected:
    CreditsTest()
    {
        delta_time = 0.25f;
        seed_random(7);
        m_credits = add_object("credits")->add_component<Credits>();
        m_credits->m_max_time = 1.0f;
        m_credits->m_time_idle = 1.0f;
        m_credits->m_text_size = glm::vec2(1.0f, 2.0f);
    }
    ~CreditsTest() override
    {
        engine_state().m_pending_session.clear();
        engine_state().m_run_state = run_state_running;
    }
    void start_session_exists()
    {
        m_resources.table<SessionDataResource>().insert("Start.session_data", "resources/sessions/",
                                                        FileType::session_data, true);
    }
    // The texts of this frame's requests, after a roll step.
    std::vector<std::string> roll_texts()
    {
        // Emptied first so that the queue holds just this roll's requests; after the call, index 0
        // is the section's first line and index 1 its second.
        render_queue.clear();
        m_credits->roll(m_sections);
        std::vector<std::string> texts;
        for (const RenderRequest& request : render_queue)
            texts.push_back(request.m_text);
        return texts;
    }

    Credits* m_credits = nullptr;
    CreditSections m_sections{{"Heading", "Name"}, {"Thanks"}};
};
} // namespace

TEST_F(CreditsTest, ThePromptNamesTheExitInputAndOnlyItsFirstFrameLeaves)
{
    struct Case
    {
        bool pad;
        float held;
        const char* prompt;
        bool exits;
    };
    start_session_exists();
    for (const Case& input :
         {Case{false, 0.0f, "Press SPACE to exit", true}, Case{false, 0.5f, "Press SPACE to exit", false},
          Case{true, 0.0f, "Press (X) to exit", true}, Case{true, 0.5f, "Press (X) to exit", false}})
    {
        // An earlier case may have set run_state_load_session, which would otherwise count as an
        // exit in this one.
        engine_state().m_run_state = run_state_running;
        render_queue.clear();
        // With a gamepad, SPACE is set as freshly pressed too, so the case with X held for 0.5 s
        // also shows that SPACE does not trigger the exit there.
        set_key(Key::space, true, input.pad ? 0.0f : input.held);
        Pad::present = input.pad;
        if (input.pad)
            press(ControllerButton::x, input.held);
        m_credits->show_exit_prompt();
        ASSERT_EQ(render_queue.size(), 1u);
        EXPECT_EQ(render_queue[0].m_text, input.prompt);
        EXPECT_EQ(render_queue[0].m_pos, glm::vec2(-0.8f, -0.8f));
        EXPECT_EQ(render_queue[0].m_font_size, glm::vec2(0.5f, 1.0f));
        EXPECT_EQ(engine_state().m_run_state == run_state_load_session, input.exits)
            << input.prompt << input.held;
    }
    // With a gamepad, SPACE does nothing.
    engine_state().m_run_state = run_state_running;
    Pad::pressed[static_cast<int>(ControllerButton::x)] = false;
    set_key(Key::space, true, 0.0f);
    m_credits->show_exit_prompt();
    EXPECT_EQ(engine_state().m_run_state, run_state_running);
}

TEST_F(CreditsTest, EachSectionFliesInHoldsInItsColumnAndFliesOut)
{
    EXPECT_EQ(roll_texts(), (std::vector<std::string>{"Heading", "Name"}));
    EXPECT_EQ(m_credits->current_group, 0);
    // Two lines 0.2 apart, centred on 0.1; the starts lie on the right, top or left edge.
    EXPECT_EQ(m_credits->text_ends, (std::vector<glm::vec2>{{0.0f, 0.2f}, {0.0f, 0.0f}}));
    for (const glm::vec2& start : m_credits->text_starts)
        EXPECT_TRUE(start.x == 1.0f || start.y == 1.0f || start.x == -1.0f);
    const std::vector<glm::vec2> starts = m_credits->text_starts;
    // The first roll draws progress 0, so the line still stands at its start.
    EXPECT_EQ(render_queue[0].m_pos, starts[0]);

    // The first roll brought the timer to 0.25 s; three more reach exactly 1 s, which does not yet
    // end the phase.
    for (int i = 0; i < 3; ++i)
        roll_texts();
    EXPECT_EQ(m_credits->m_phase, 0);
    roll_texts(); // past 1 s: holding
    EXPECT_EQ(m_credits->m_phase, 1);
    roll_texts();
    EXPECT_EQ(render_queue[0].m_pos, glm::vec2(0.0f, 0.2f));
    EXPECT_EQ(render_queue[0].m_font_size, m_credits->m_text_size);
    // The roll above spent 0.25 s of the hold; four more make 1.25 s, which ends it.
    for (int i = 0; i < 4; ++i)
        roll_texts();
    EXPECT_EQ(m_credits->m_phase, 2);
    for (int i = 0; i < 3; ++i)
        roll_texts(); // each frame shows the progress reached by the frame before: here halfway out
    // The second line ends at the origin, so halfway out is simply half of its start.
    EXPECT_EQ(render_queue[1].m_pos, 0.5f * starts[1]);
    // The timer stands at 0.75 s here; two rolls take it to 1.25 s, which ends the flight out and
    // moves on to the next section.
    for (int i = 0; i < 2; ++i)
        roll_texts();
    EXPECT_EQ(m_credits->m_phase, 0);
    EXPECT_EQ(engine_state().m_run_state, run_state_running);

    // The one-line section stands at 0.05 of the text height.
    EXPECT_EQ(roll_texts(), std::vector<std::string>{"Thanks"});
    EXPECT_EQ(m_credits->text_ends, (std::vector<glm::vec2>{{0.0f, 0.1f}}));
}

TEST_F(CreditsTest, AfterTheLastSectionTheStartSessionLoadsOrTheRollStartsAgain)
{
    auto roll_sections = [this](int count)
    {
        // Fifteen rolls are three phases of five, one whole section.
        for (int i = 0; i < count * 15; ++i)
            roll_texts();
    };
    {
        ReportCapture reports;
        roll_sections(2);
        EXPECT_EQ(reports.texts(), std::vector<std::string>{"error: Start.session_data not loaded."});
    }
    EXPECT_EQ(engine_state().m_run_state, run_state_running);
    EXPECT_EQ(roll_texts(), (std::vector<std::string>{"Heading", "Name"}));

    start_session_exists();
    // The check above already used one roll of this pass, so the thirty here reach the end on
    // their last but one; the request must still stand after the extra roll.
    roll_sections(2);
    EXPECT_EQ(engine_state().m_run_state, run_state_load_session);
    ASSERT_TRUE(engine_state().m_pending_session);
    EXPECT_EQ(engine_state().m_pending_session->m_name, "Start.session_data");
}
