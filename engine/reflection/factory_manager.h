// Factory registries: for one base class M, the classes that can be created by type name
// (when a document is read, a component is added by name, a variable of a value type is
// made). Every registration is made by a static registrar before the entry point runs;
// afterwards the registries are only read.
//
// Registering a class:
//   REGISTER_FACTORY(Serializable, Rigidbody)          under get_type_name<Rigidbody>()
//   REGISTER_FACTORY_AS(Serializable, Scene, "Scene")  under a fixed name
// A class that lives in a pool is created from its pool, any other one zero-filled on the
// heap (engine_new); both are released with engine_delete.
#pragma once

#include "engine/pools/pool_registry.h"
#include "engine/reflection/type_name.h"

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

template <class M>
class FactoryManager
{
public:
    // Makes one new object of its class.
    class IFactory
    {
    public:
        virtual ~IFactory() = default;
        virtual M* create() = 0;
    };

    template <class X>
    class Factory final : public IFactory
    {
    public:
        M* create() override { return engine_new<X>(); }
    };

    // Type name to factory, ordered and compared byte for byte; looked up by any string form,
    // without copying it (a document's read looks up every object's type name). Made empty on
    // first use, so registrars in any file find it ready; never destroyed, and it never deletes a
    // factory.
    using Registry = std::map<std::string, IFactory*, std::less<>>;
    static Registry& registry()
    {
        static auto* const factories = new Registry;
        return *factories;
    }

    // Registers X under name; a name already registered in this manager throws
    // std::runtime_error(name + " Already Registered") and leaves the registry unchanged.
    template <class X>
    static void register_factory(const std::string& name)
    {
        static_assert(std::is_base_of_v<M, X>, "a factory makes objects of a class derived from its base");
        Registry& factories = registry();
        if (factories.count(name) != 0)
            throw std::runtime_error(name + " Already Registered");
        factories.emplace(name, new Factory<X>);
    }

    // A new object of the class registered under name, or null when none is (an empty name
    // included). Nothing is reported; callers decide.
    static M* create(std::string_view name)
    {
        Registry& factories = registry();
        const auto found = factories.find(name);
        return found == factories.end() ? nullptr : found->second->create();
    }
};

// One registration, performed by its constructor during static initialisation.
template <class M, class X>
class FactoryRegistrar
{
public:
    FactoryRegistrar() : FactoryRegistrar(get_type_name<X>()) {}
    explicit FactoryRegistrar(std::string name) { FactoryManager<M>::template register_factory<X>(name); }
};

#define REGISTER_FACTORY(Base, Class)                                                                        \
    [[maybe_unused]] static const FactoryRegistrar<Base, Class> ZELK_UNIQUE_NAME(zelk_factory_);
#define REGISTER_FACTORY_AS(Base, Class, name)                                                               \
    [[maybe_unused]] static const FactoryRegistrar<Base, Class> ZELK_UNIQUE_NAME(zelk_factory_){name};
