/*
 * Registers small fixture classes by name, creates objects through FactoryManager from those
 * names, and checks where the objects live and what failed lookups and registrations leave behind.
 * Each base class has a registry of its own, so the same name can be known to one manager and
 * unknown to another. Created objects come from their class's pool or from the heap, and
 * engine_delete takes back both kinds. The duplicate test has separate bases, which keeps its
 * entries out of the lists the first test compares.
 */
#include "engine/reflection/factory_manager.h"
#include "engine/reflection/serializable.h"

#include "support/report_capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

// Fixture bases in the roles of Serializable and Component: the real registries stay as the
// engine fills them.
namespace
{
class TestRoot : public Serializable
{
public:
    void to_json(Json::Value&) const override {}
    void from_json(const Json::Value&) override {}
    std::string type_name() const override { return "TestRoot"; }
};

class TestComponent : public TestRoot
{
public:
    // Gear and Wheel inherit this flag. Scenery derives from TestRoot directly and so lacks it,
    // which makes it the heap case.
    static constexpr bool lives_in_pool = true;
};

class Gear : public TestComponent
{
public:
    int m_set = 4;
    int m_unset;
};

class Wheel : public TestComponent
{
};

class Scenery : public TestRoot
{
public:
    // Because this constructor is user-provided, value-initialization would not zero the other two
    // members; zeros found in them must come from the storage itself.
    Scenery() : m_set(5) {}
    int m_set;
    int m_unset;
    double m_unset_real;
};

class DuplicateBase
{
public:
    virtual ~DuplicateBase() = default;
};
class FirstDuplicate : public DuplicateBase
{
};
class SecondDuplicate : public DuplicateBase
{
};
class OtherBase
{
public:
    virtual ~OtherBase() = default;
};
class OtherDuplicate : public OtherBase
{
};
} // namespace

SPELL_CLASS(Gear)
SPELL_CLASS(Wheel)

REGISTER_FACTORY(TestRoot, Gear)
REGISTER_FACTORY(TestComponent, Gear)
REGISTER_FACTORY(TestComponent, Wheel)
REGISTER_FACTORY_AS(TestRoot, Scenery, "Scenery")

namespace
{
template <class M>
std::vector<std::string> registered_names()
{
    std::vector<std::string> names;
    for (const auto& entry : FactoryManager<M>::registry())
        names.push_back(entry.first);
    return names;
}

TEST(FactoryManagerTest, StaticRegistrarsFillEachManagerBeforeTheEntryPoint)
{
    EXPECT_EQ(registered_names<TestRoot>(), (std::vector<std::string>{"Gear", "Scenery"}));
    EXPECT_EQ(registered_names<TestComponent>(), (std::vector<std::string>{"Gear", "Wheel"}));
    // Equal addresses show that the registry is one shared object, not a copy made per call.
    EXPECT_EQ(&FactoryManager<TestRoot>::registry(), &FactoryManager<TestRoot>::registry());
}

TEST(FactoryManagerTest, PooledClassesAreTakenFromTheirPoolThroughEitherManager)
{
    TestRoot* from_root = FactoryManager<TestRoot>::create("Gear");
    TestComponent* from_component = FactoryManager<TestComponent>::create("Gear");
    ASSERT_NE(dynamic_cast<Gear*>(from_root), nullptr);
    ASSERT_NE(dynamic_cast<Gear*>(from_component), nullptr);
    IPagedContainer* gear_pool = &pool_of<Gear>();
    EXPECT_EQ(find_owning_pool(from_root), gear_pool);
    EXPECT_EQ(find_owning_pool(from_component), gear_pool);
    EXPECT_EQ(static_cast<Gear*>(from_component)->m_set, 4);
    EXPECT_EQ(static_cast<Gear*>(from_component)->m_unset, 0);

    // from_root is freed last, so the pool must hand out its slot first on the next create.
    // Swapping the two deletes would break the comparison.
    void* last_freed = from_root;
    engine_delete(from_component);
    engine_delete(from_root);
    TestComponent* again = FactoryManager<TestComponent>::create("Gear");
    EXPECT_EQ(static_cast<void*>(again), last_freed) << "back in the pool";
    engine_delete(again);
}

TEST(FactoryManagerTest, OtherClassesAreMadeZeroFilledOnTheHeap)
{
    // Dirties and frees a block of Scenery's size, which the heap may then reuse. Without this,
    // fresh memory could be zero by chance and hide a missing fill.
    void* dirty = ::operator new(sizeof(Scenery));
    std::memset(dirty, 0xCD, sizeof(Scenery));
    ::operator delete(dirty);

    auto* scenery = dynamic_cast<Scenery*>(FactoryManager<TestRoot>::create("Scenery"));
    ASSERT_NE(scenery, nullptr);
    EXPECT_EQ(scenery->m_set, 5);
    EXPECT_EQ(scenery->m_unset, 0);
    EXPECT_EQ(scenery->m_unset_real, 0.0);
    EXPECT_EQ(find_owning_pool(scenery), nullptr);
    engine_delete(scenery);
}

TEST(FactoryManagerTest, NamesThatAreNotRegisteredGiveNull)
{
    ReportCapture reports;
    // "Scenery" is registered, but only with TestRoot; the others differ from a known name by
    // case, keyword or a trailing space.
    for (const char* name : {"", "Scenery", "gear", "class Gear", "Gear ", "struct Wheel"})
        EXPECT_EQ(FactoryManager<TestComponent>::create(name), nullptr) << '"' << name << '"';
    EXPECT_EQ(FactoryManager<TestRoot>::create("Wheel"), nullptr);
    EXPECT_TRUE(reports.texts().empty());
}

TEST(FactoryManagerTest, ASecondRegistrationOfANameThrowsAndKeepsTheFirst)
{
    FactoryManager<DuplicateBase>::register_factory<FirstDuplicate>("Twice");
    try
    {
        FactoryRegistrar<DuplicateBase, SecondDuplicate> second("Twice");
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "Twice Already Registered");
    }
    DuplicateBase* made = FactoryManager<DuplicateBase>::create("Twice");
    EXPECT_NE(dynamic_cast<FirstDuplicate*>(made), nullptr);
    engine_delete(made);

    EXPECT_NO_THROW(FactoryManager<OtherBase>::register_factory<OtherDuplicate>("Twice"));
    // Still one entry: the refused registration added nothing, and OtherBase's "Twice" went to its
    // own registry.
    EXPECT_EQ(FactoryManager<DuplicateBase>::registry().size(), 1u);
}
} // namespace
