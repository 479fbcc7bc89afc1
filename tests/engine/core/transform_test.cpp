// Object transforms: the cached matrices, world getters and setters under parents, turning and
// looking, attaching and detaching. Expected values are worked out by hand.
#include "engine/core/object.h"

#include "support/report_capture.h"

#include <gtest/gtest.h>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// An absolute bound per component. The expected values stay within about ten units, where one
// float step is roughly 1e-6, so a few rounding errors through a chain of matrices still pass.
constexpr float tolerance = 1e-5f;
const float quarter_turn = glm::radians(90.0f);

void expect_near(const glm::vec3& actual, const glm::vec3& expected)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
}

// The same rotation (q and -q are the same rotation).
void expect_same_rotation(const glm::quat& actual, const glm::quat& expected)
{
    // For unit quaternions the dot product is the cosine of half the angle between them, so both
    // arguments must be normalised. Near 1 it changes slowly: a tolerance of 1e-5 lets through a
    // difference of about 0.009 radians, half a degree.
    EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, tolerance);
}

// The axis must have unit length, since angleAxis does not normalise it; the callers pass
// coordinate axes.
glm::quat about(float radians, const glm::vec3& axis)
{
    return glm::angleAxis(radians, axis);
}

// Counts the recomputations of its cached matrices (the bits set again after a change).
class CountingObject : public Object
{
public:
    // Clearing a bit is ignored, so an invalidation costs no count. The mask is compared whole, so
    // a call that carried both bits together would count as neither.
    void on_change(int mask, bool set) override
    {
        if (!set)
            return;
        if (mask == object_local_matrix_valid)
            ++m_local_computed;
        if (mask == object_world_matrix_valid)
            ++m_world_computed;
    }
    int m_local_computed = 0;
    int m_world_computed = 0;
};

// A parent and child owned by the test.
struct Pair
{
    // Declared before the child, so the child is destroyed first, while its parent still exists.
    Object parent;
    Object child;
    explicit Pair(const glm::vec3& position = glm::vec3(0.0f), const glm::vec3& scale = glm::vec3(1.0f),
                  const glm::quat& rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f))
    {
        // The fields are written directly, which leaves any cached matrix as it was, so
        // invalidate_transform must follow before attach_child reads the parent's transform.
        // Attaching keeps the child's world values: under a parent of scale 2 the child's local
        // scale becomes 0.5.
        parent.m_position = position;
        parent.m_scale = scale;
        parent.m_rotation = rotation;
        parent.invalidate_transform();
        parent.attach_child(&child);
    }
};

// With no parent the world matrix equals the local one, so a single query can fill both caches.
TEST(Transform, WithoutParentOneLocalQueryValidatesBothMatrices)
{
    Object object;
    object.m_position = {1.0f, 2.0f, 3.0f};
    object.m_rotation = about(quarter_turn, {0.0f, 0.0f, 1.0f});
    object.m_scale = {2.0f, 2.0f, 2.0f};
    const glm::mat4 local = object.local_matrix();
    // Checked before world_matrix() is called, because that call could validate the world matrix
    // by itself and hide a missing flag.
    EXPECT_TRUE(
        object.Object::ObjectFlagWord::has_flags(object_local_matrix_valid | object_world_matrix_valid));
    EXPECT_EQ(object.world_matrix(), local);
    // T * R * S: (1,0,0) scales to (2,0,0), turns to (0,2,0), moves to (1,4,3).
    expect_near(glm::vec3(local * glm::vec4(1.0f, 0.0f, 0.0f, 1.0f)), {1.0f, 4.0f, 3.0f});
    // The same steps for the y axis: (0,1,0) scales to (0,2,0), turns to (-2,0,0) and moves to
    // (-1,2,3).
    expect_near(glm::vec3(local * glm::vec4(0.0f, 1.0f, 0.0f, 1.0f)), {-1.0f, 2.0f, 3.0f});
    // The product must be the identity. It is compared column by column, and the vec3 conversion
    // leaves the bottom row out.
    const glm::mat4 round_trip = object.inverse_local_matrix() * local;
    for (int c = 0; c < 4; ++c)
        expect_near(glm::vec3(round_trip[c]), glm::vec3(glm::mat4(1.0f)[c]));
}

TEST(Transform, WorldSettersUnderAParentGiveTheLocalValues)
{
    struct Case
    {
        const char* name;
        glm::vec3 parent_position;
        glm::vec3 parent_scale;
        glm::quat parent_rotation;
        glm::vec3 world_position;
        glm::vec3 local_position;
    };
    // First case: (12 - 10) / 2 = 1 along x. Second case: (0,6,0) less (0,5,0) is (0,1,0), and
    // turning that back by a quarter about z gives (1,0,0).
    const Case cases[] = {
        {"moved and scaled",
         {10.0f, 0.0f, 0.0f},
         glm::vec3(2.0f),
         glm::quat(1, 0, 0, 0),
         {12.0f, 0.0f, 0.0f},
         {1.0f, 0.0f, 0.0f}},
        {"turned about z",
         {0.0f, 5.0f, 0.0f},
         glm::vec3(1.0f),
         about(quarter_turn, {0, 0, 1}),
         {0.0f, 6.0f, 0.0f},
         {1.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Pair pair(c.parent_position, c.parent_scale, c.parent_rotation);
        pair.child.set_world_position(c.world_position);
        expect_near(pair.child.m_position, c.local_position);
        expect_near(pair.child.get_world_position(), c.world_position);
    }

    Pair scaled({0.0f, 0.0f, 0.0f}, glm::vec3(2.0f));
    // The wanted world scale is divided by the parent's: 4 / 2 = 2.
    scaled.child.set_world_scale(glm::vec3(4.0f));
    expect_near(scaled.child.m_scale, glm::vec3(2.0f));
    expect_near(scaled.child.get_world_scale(), glm::vec3(4.0f));
    EXPECT_TRUE(scaled.child.m_transform_changed);

    Pair turned({0.0f, 0.0f, 0.0f}, glm::vec3(1.0f), about(quarter_turn, {0, 0, 1}));
    const glm::quat wanted = about(quarter_turn, {0, 1, 0});
    turned.child.set_world_rotation(wanted);
    expect_same_rotation(turned.child.get_world_rotation(), wanted);
    // The parent's inverse stands on the left, so that parent * local gives back the wanted
    // rotation. The two turns are about different axes and do not commute, so the other order
    // would fail here.
    expect_same_rotation(turned.child.m_rotation, glm::inverse(turned.parent.m_rotation) * wanted);
}

TEST(Transform, RotateNormalisesAndTreatsTheZeroQuaternionAsIdentity)
{
    Object object;
    // A zero quaternion has no length to divide by, so it counts as no turn, and the change flag
    // is raised all the same.
    EXPECT_EQ(object.rotate(glm::quat(0.0f, 0.0f, 0.0f, 0.0f)), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(object.m_transform_changed);
    // A length-2 quarter turn about z, twice, is a half turn.
    const glm::quat doubled = about(quarter_turn, {0, 0, 1}) * 2.0f;
    // Without normalising, two turns of length 2 would leave a rotation of length 4. The length
    // and the x axis are both checked, as the half turn must take x to -x.
    object.rotate(doubled);
    const glm::quat result = object.rotate(doubled);
    EXPECT_NEAR(glm::length(result), 1.0f, tolerance);
    expect_near(object.get_world_x_axis(), {-1.0f, 0.0f, 0.0f});

    // rotate applies q before the rotation, rotate_local after it.
    Object a, b;
    // As a product, rotate gives q * rotation, so the new turn acts last and about the outer axes;
    // rotate_local gives rotation * q, so it acts first and about the object's own axes. Equal
    // starting rotations make the two results comparable.
    a.m_rotation = b.m_rotation = about(quarter_turn, {0, 0, 1});
    a.rotate(about(quarter_turn, {1, 0, 0}));
    b.rotate_local(about(quarter_turn, {1, 0, 0}));
    expect_near(a.get_world_y_axis(), {-1.0f, 0.0f, 0.0f}); // the z-turn takes y to -x, the x-turn keeps -x
    expect_near(b.get_world_y_axis(), {0.0f, 0.0f, 1.0f});  // the x-turn takes y to z, the z-turn keeps z
}

TEST(Transform, MovingAnAncestorReachesEveryDescendant)
{
    Object parent, child, grandchild;
    // Set before attaching, so these are world positions. Once attached, the grandchild's local
    // position becomes (-1,1,0), because its parent sits at (1,0,0).
    child.m_position = {1.0f, 0.0f, 0.0f};
    grandchild.m_position = {0.0f, 1.0f, 0.0f};
    parent.attach_child(&child);
    child.attach_child(&grandchild);
    // Attaching keeps world values: the grandchild still sits at its own (0, 1, 0).
    expect_near(grandchild.get_world_position(), {0.0f, 1.0f, 0.0f});
    parent.set_world_position({5.0f, 0.0f, 0.0f});
    expect_near(grandchild.get_world_position(), {5.0f, 1.0f, 0.0f});
    parent.rotate(about(quarter_turn, {0, 0, 1}));
    // Relative to the parent at (5,0,0) the grandchild is at (0,1,0); a quarter turn gives (-1,0,0).
    expect_near(grandchild.get_world_position(), {4.0f, 0.0f, 0.0f});
    // The inverse is checked after the ancestor has moved and turned, so an inverse left over from
    // the earlier position would show up here.
    const glm::mat4 round_trip = grandchild.inverse_world_matrix() * grandchild.world_matrix();
    for (int c = 0; c < 4; ++c)
        expect_near(glm::vec3(round_trip[c]), glm::vec3(glm::mat4(1.0f)[c]));
}

TEST(Transform, AQueryAfterOneChangeRecomputesOnlyTheChangedPartOfTheChain)
{
    std::vector<std::unique_ptr<CountingObject>> chain;
    for (int i = 0; i < 10; ++i)
    {
        chain.push_back(std::make_unique<CountingObject>());
        chain.back()->m_position = {1.0f, 0.0f, 0.0f};
        if (i > 0)
        {
            // Written as a world position because attaching keeps world values; each link then
            // ends up one unit from its parent in local terms.
            chain[i]->m_position = {static_cast<float>(i + 1), 0.0f, 0.0f}; // world x = i + 1
            chain[i - 1]->attach_child(chain[i].get());
        }
    }
    // This first query also fills the caches of the whole chain. Without it the counts below would
    // include work that no change caused.
    expect_near(chain[9]->get_world_position(), {10.0f, 0.0f, 0.0f});
    auto reset_counts = [&]
    {
        for (auto& o : chain)
            o->m_local_computed = o->m_world_computed = 0;
    };
    reset_counts();
    chain[9]->world_matrix();
    for (auto& o : chain)
        EXPECT_EQ(o->m_local_computed + o->m_world_computed, 0);

    // Link 4 moves by one unit, so link 9 goes from x = 10 to 11. Only link 4 needs a new local
    // matrix, while links 4 to 9 need new world matrices and links 0 to 3 keep theirs.
    chain[4]->m_position.x += 1.0f;
    chain[4]->invalidate_transform();
    expect_near(chain[9]->get_world_position(), {11.0f, 0.0f, 0.0f});
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ(chain[i]->m_local_computed, i == 4 ? 1 : 0) << i;
        EXPECT_EQ(chain[i]->m_world_computed, i >= 4 ? 1 : 0) << i;
    }
    // The invalidation stops at the first descendant already invalid: a second change costs
    // nothing until the next query.
    reset_counts();
    chain[2]->m_position.x += 1.0f;
    chain[2]->invalidate_transform();
    chain[3]->m_position.x += 1.0f;
    chain[3]->invalidate_transform();
    // Link 1 lies above both changes, so its matrices are still valid. Links 2 to 9 wait, invalid,
    // until something asks for them.
    chain[1]->world_matrix();
    for (auto& o : chain)
        EXPECT_EQ(o->m_local_computed + o->m_world_computed, 0);
}

TEST(Transform, AttachAndDetachKeepTheWorldTransform)
{
    Object old_parent, new_parent, child;
    old_parent.m_position = {0.0f, 3.0f, 0.0f};
    new_parent.m_position = {1.0f, 0.0f, 0.0f};
    // The scale is uniform because a turned child under an uneven scale would need a shear, which
    // position, rotation and scale cannot express.
    new_parent.m_scale = glm::vec3(2.0f);
    new_parent.m_rotation = about(quarter_turn, {0, 0, 1});
    child.m_position = {3.0f, 0.0f, 0.0f};
    child.m_scale = glm::vec3(4.0f);
    child.m_rotation = about(quarter_turn, {0, 1, 0});
    old_parent.attach_child(&child);
    const glm::vec3 position = child.get_world_position();
    const glm::vec3 scale = child.get_world_scale();
    const glm::quat rotation = child.get_world_rotation();

    // The child must leave its old parent's list as it enters the new one. Its local position
    // becomes (0,-1,0): (3,0,0) less (1,0,0) is (2,0,0), turned back to (0,-2,0) and halved.
    new_parent.attach_child(&child);
    EXPECT_TRUE(old_parent.m_children.empty());
    EXPECT_EQ(new_parent.m_children, (std::vector<Object*>{&child}));
    EXPECT_EQ(child.m_parent, &new_parent);
    expect_near(child.get_world_position(), position);
    expect_near(child.get_world_scale(), scale);
    expect_same_rotation(child.get_world_rotation(), rotation);

    new_parent.detach_child(&child);
    EXPECT_EQ(child.m_parent, nullptr);
    EXPECT_TRUE(new_parent.m_children.empty());
    // Without a parent local and world values are the same, so the world values recorded earlier
    // must now stand in the fields themselves.
    expect_near(child.m_position, position);
    expect_near(child.m_scale, scale);
    expect_same_rotation(child.m_rotation, rotation);
}

TEST(Transform, DetachingAnObjectThatIsNotAChildWarnsAndChangesNothing)
{
    ReportCapture reports;
    Object parent, stranger;
    parent.m_name = "crate";
    stranger.m_name = "lamp";
    stranger.m_position = {2.0f, 0.0f, 0.0f};
    parent.detach_child(&stranger);
    // The whole text is compared, down to the space at its end.
    EXPECT_EQ(reports.texts(),
              (std::vector<std::string>{
                  "warning: Trying to detach to crate the child lamp but is not one of its childs "}));
    expect_near(stranger.m_position, {2.0f, 0.0f, 0.0f});
}

TEST(Transform, AncestryWalksTheParentChainOnly)
{
    Object root, middle, leaf;
    root.attach_child(&middle);
    middle.attach_child(&leaf);
    EXPECT_TRUE(root.is_ancestor_of(&leaf));
    EXPECT_TRUE(middle.is_ancestor_of(&leaf));
    EXPECT_FALSE(leaf.is_ancestor_of(&root));
    // An object does not count as its own ancestor.
    EXPECT_FALSE(leaf.is_ancestor_of(&leaf));
}

TEST(Transform, TurningAndLookingPointTheAxesAtTheTarget)
{
    const glm::vec3 target = {10.0f, 0.0f, 0.0f};
    const glm::vec3 up = {0.0f, 1.0f, 0.0f};

    Object turner;
    // From the origin the direction to the target is (1,0,0), and turn_towards points +Z along it,
    // whereas look_at below points -Z.
    turner.turn_towards(target);
    expect_near(turner.get_world_z_axis(), {1.0f, 0.0f, 0.0f});

    // Rolled first, so the up correction has work to do.
    Object looker;
    looker.m_rotation = about(glm::radians(40.0f), {0, 0, 1});
    looker.look_at(target, up);
    const glm::vec3 z = looker.get_world_z_axis();
    const glm::vec3 y = looker.get_world_y_axis();
    expect_near(z, {-1.0f, 0.0f, 0.0f});                          // -Z faces the target
    EXPECT_NEAR(glm::dot(glm::cross(z, up), y), 0.0f, tolerance); // y lies in the plane of z and up
    // The plane test alone would also accept a y axis that points down, so its side is checked
    // too.
    EXPECT_GT(glm::dot(y, up), 0.0f);

    Object local_looker;
    local_looker.look_at_local(target, up);
    expect_near(local_looker.get_world_z_axis(), {1.0f, 0.0f, 0.0f}); // +Z faces the target
}

TEST(Transform, AxesAreUnitLengthWhateverTheScale)
{
    Pair pair({0.0f, 0.0f, 0.0f}, glm::vec3(3.0f), about(quarter_turn, {0, 0, 1}));
    // Attaching kept the child's world values; give it plain local ones under the scaled parent.
    pair.child.m_scale = glm::vec3(1.0f);
    // These direct writes replace the values attaching computed, a scale of 1/3 and the parent's
    // turn undone, and they need the invalidation that follows. The child's world scale is then 3,
    // yet its axes must come out with length 1.
    pair.child.m_rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    pair.child.invalidate_transform();
    expect_near(pair.child.get_world_x_axis(), {0.0f, 1.0f, 0.0f});
    expect_near(pair.child.get_world_y_axis(), {-1.0f, 0.0f, 0.0f});
    expect_near(pair.child.get_world_z_axis(), {0.0f, 0.0f, 1.0f});
}

TEST(Transform, APositionThatIsNotANumberIsReportedAndInvalidationGoesOn)
{
    ReportCapture reports;
    Object object;
    object.m_name = "crate";
    // Makes the matrix valid first. Otherwise the flag would be clear from the start and the last
    // check would prove nothing.
    object.local_matrix();
    object.m_position.y = std::nanf("");
    object.invalidate_transform();
    EXPECT_EQ(reports.texts(),
              (std::vector<std::string>{"error: Object crate has a position that is not a number"}));
    EXPECT_FALSE(object.Object::ObjectFlagWord::has_flags(object_local_matrix_valid));
}

TEST(Transform, APositionThatIsNotANumberIsReportedOncePerObjectHoweverOftenItChanges)
{
    ReportCapture reports;
    Object crate;
    crate.m_name = "crate";
    Object barrel;
    barrel.m_name = "barrel";
    // A position of 1e308 reads as infinity in a float; the next step computed from it (here
    // infinity minus itself, as a motion towards a target gives) is not a number.
    crate.m_position = glm::vec3(1e38f * 10.0f, 0.0f, 0.0f);
    for (int frame = 0; frame < 5; ++frame)
    {
        // Queried in every pass so that the invalidation has a valid matrix to clear each time.
        crate.local_matrix();
        // The first pass computes infinity minus infinity; later passes subtract one not-a-number
        // from another, so the position stays bad in all five.
        crate.m_position.x -= crate.m_position.x;
        crate.invalidate_transform();
        barrel.local_matrix();
        barrel.m_position.y = std::nanf("");
        barrel.invalidate_transform();
        // The invalidation goes on every time.
        EXPECT_FALSE(crate.Object::ObjectFlagWord::has_flags(object_local_matrix_valid));
        EXPECT_FALSE(barrel.Object::ObjectFlagWord::has_flags(object_local_matrix_valid));
    }
    // Ten bad invalidations, five for each object, give two reports, in the order in which the
    // objects first went wrong.
    EXPECT_EQ(reports.texts(),
              (std::vector<std::string>{"error: Object crate has a position that is not a number",
                                        "error: Object barrel has a position that is not a number"}));
}
} // namespace
