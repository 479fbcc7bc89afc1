// The vendor: its boxes while the player touches it, the one potion it sells for 75 tokens on
// the frame the gamepad's "a" goes down, and its hops.

#include "game/components/player.h"
#include "game/components/vendor.h"
#include "game/core/game.h"

#include "engine/components/rigidbody.h"

#include "level_fixtures.h"
#include "support/report_capture.h"

#include <cmath>
#include <string>

namespace
{
// Places the player 4 units from the vendor along negative z, which fixes the direction of the
// throw, and gives the two boxes different texts so that touch() can tell which was queued.
class VendorTest : public LevelObjectInputTest
{
protected:
    VendorTest()
    {
        m_player_object = add_object("player");
        m_player_object->m_position = glm::vec3(0.0f, 0.0f, -4.0f);
        // The position was written directly, so the cached transform has to be marked as out of
        // date.
        m_player_object->invalidate_transform();
        m_player_object->add_component<Player>();
        m_vendor = add_object("vendor")->add_component<Vendor>();
        m_vendor->m_selling_box.m_text = "selling";
        m_vendor->m_no_more_potions.m_text = "sold";
        m_saved_tokens = game_record().m_tokens;
    }
    ~VendorTest() override
    {
        game_record().m_tokens = m_saved_tokens;
        // Run in the destructor body, so the scene goes while m_shelf, a member of this class,
        // still exists.
        m_scene.reset();
    }
    // "potion.arch": an object with a Rigidbody.
    void make_potion()
    {
        Object* potion = add_object("potion");
        potion->add_component<Rigidbody>();
        // Afterwards the model object can no longer be found in the scene: the sale test expects
        // find_potion() to be null until the vendor has sold one.
        m_shelf.make("potion.arch", potion);
    }
    // One frame of contact with the player; the texts of the boxes queued.
    std::string touch(CollisionGroup group = CollisionGroup::player)
    {
        // Emptied first, so the result holds only this contact's boxes. No box gives "", and two
        // boxes would run together as "sellingsold".
        render_queue.clear();
        m_vendor->on_collision_persisted(contact<OnCollisionPersisted>(m_player_object, group));
        std::string texts;
        for (const RenderRequest& request : render_queue)
            texts += request.m_text;
        return texts;
    }
    Object* find_potion() const { return m_scene->m_object_manager->find_by_name("potion"); }

    ArchetypeShelf m_shelf;
    Object* m_player_object = nullptr;
    Vendor* m_vendor = nullptr;
    unsigned int m_saved_tokens = 0;
};
} // namespace

TEST_F(VendorTest, ThePotionIsSoldOnceForSeventyFiveTokensOnTheFrameTheButtonGoesDown)
{
    make_potion();
    EXPECT_EQ(touch(CollisionGroup::enemy), "");
    // One token short of the price: the box appears, but nothing is paid and no potion is made.
    game_record().m_tokens = 74;
    press(ControllerButton::a);
    EXPECT_EQ(touch(), "selling");
    EXPECT_EQ(game_record().m_tokens, 74u);
    EXPECT_EQ(find_potion(), nullptr);

    game_record().m_tokens = 75;
    press(ControllerButton::a, 0.4f); // held since earlier: no sale
    EXPECT_EQ(touch(CollisionGroup::player_dashing), "selling");
    EXPECT_EQ(game_record().m_tokens, 75u);
    press(ControllerButton::a);
    EXPECT_EQ(touch(), "selling");
    EXPECT_EQ(game_record().m_tokens, 0u);
    EXPECT_FALSE(m_vendor->m_has_potion);
    Object* potion = find_potion();
    ASSERT_NE(potion, nullptr);
    EXPECT_EQ(potion->m_position, glm::vec3(0.0f, 1.0f, 0.0f));
    // Thrown towards the player.
    EXPECT_EQ(potion->get_component<Rigidbody>()->m_velocity, glm::vec3(0.0f, 0.0f, -25.0f));

    // There are tokens enough and the button is still in its pressed state, so only the cleared
    // m_has_potion prevents a second sale.
    game_record().m_tokens = 200;
    EXPECT_EQ(touch(), "sold");
    EXPECT_EQ(game_record().m_tokens, 200u);
}

TEST_F(VendorTest, WithoutThePotionArchetypeNothingIsSoldOrPaid)
{
    game_record().m_tokens = 80;
    press(ControllerButton::a);
    ReportCapture reports;
    EXPECT_EQ(touch(), "selling");
    // The failed creation is reported once, and it must leave both the tokens and the potion
    // untouched.
    EXPECT_EQ(reports.count(), 1u);
    EXPECT_EQ(game_record().m_tokens, 80u);
    EXPECT_TRUE(m_vendor->m_has_potion);
}

TEST_F(VendorTest, TheVendorHopsAndASoldOutVendorStopsOnTheGround)
{
    delta_time = 0.05f;
    Object* owner = m_vendor->m_owner;
    m_vendor->m_time_between_jumps = 0.5f;
    // The phase grows by 0.4 per update of 0.05 s, and the height uses the phase from before that
    // growth. The third update gives sin(0.8), and the sixth gives sin(0.8 + 3 * 0.4) = sin(2.0).
    for (int i = 0; i < 2; ++i)
        m_vendor->on_logic_update(LogicUpdate()); // phase 0.8: still waiting
    EXPECT_FLOAT_EQ(owner->m_position.y, 0.0f);
    m_vendor->on_logic_update(LogicUpdate());
    EXPECT_NEAR(owner->m_position.y, std::sin(0.8f), 1e-5f);
    for (int i = 0; i < 3; ++i)
        m_vendor->on_logic_update(LogicUpdate());
    EXPECT_NEAR(owner->m_position.y, std::sin(2.0f), 1e-5f);

    // Sold out while in the air: it goes on until it is within 0.1 of the ground.
    m_vendor->m_has_potion = false;
    int frames = 0;
    // The frame limit turns a vendor that never lands into a failure instead of an endless loop.
    while (std::abs(owner->get_world_position().y) > 0.1f && frames < 1000)
    {
        m_vendor->on_logic_update(LogicUpdate());
        ++frames;
    }
    ASSERT_LT(frames, 1000);
    // The resting height may be anything within 0.1 of the ground, so it is compared with itself
    // one update later, exactly.
    const float rest = owner->m_position.y;
    const float phase = m_vendor->m_hop_phase;
    m_vendor->on_logic_update(LogicUpdate());
    EXPECT_EQ(owner->m_position.y, rest);
    EXPECT_EQ(m_vendor->m_hop_phase, phase);
}
