// Identities, tagged values and the pointer table: how a pointer between objects is written into a
// document as a number and turned back into a pointer when the document is read. Whole documents
// ([root, table]) are built and read in pointer_document.h.
//
// Forms:
//   identity      the pointee's address as an unsigned 64-bit number; 0 is the null pointer
//   tagged value  {"Value": the object's own JSON, "ID": its type name}
//   table entry   {"Key": identity, "Value": the pointee's tagged value}
//
// Why every document has a table of its own: writing or reading a document installs a fresh
// table for its duration (PointerTableScope), so a document written or read from inside another
// document's to_json or from_json leaves the outer one's table alone. Outside any document a
// reference is written as its identity alone and cannot be read back.
//
// Why a read is all or nothing: an identity missing from its document's table, or a chain of
// references deeper than pointer_depth_limit, stops the read with PointerReadError. The document
// readers catch it, report it, release exactly the objects the read had made and leave their
// target unchanged.
//
// Who releases what a read makes: an owner that keeps an object claims it (claim_pointee), at most
// one owner per object, and releases it when the owner goes; what no owner claimed is the read's
// own: a failed read releases it, a finished one leaves it to the reader (a non-owning root's graph
// links it). Every Serializable tells the read when it is destroyed, whoever
// destroys it, so no object is released twice and none is handed out after it is gone.
#pragma once

#include "engine/reflection/serializable.h"

#include <json/value.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

// Writing and reading follow references one level per new pointee; chains longer than this are
// refused instead of overflowing the stack (a few kilobytes of stack per level under the sanitizers).
inline constexpr int pointer_depth_limit = 2000;

// The error that stops a document read. what() is "Error during pointer deserialization"; the
// detail says what was wrong ("identity 4242 is not in the document's table").
class PointerReadError : public std::runtime_error
{
public:
    explicit PointerReadError(std::string detail);
    const std::string& detail() const { return m_detail; }

private:
    std::string m_detail;
};

// The identity of an object: the address of the whole object (the same through any base-class
// pointer), 0 for null.
template <class T>
std::uint64_t pointer_identity(const T* pointer)
{
    if (pointer == nullptr)
        return 0;
    if constexpr (std::is_polymorphic_v<T>)
        return reinterpret_cast<std::uintptr_t>(dynamic_cast<const volatile void*>(pointer));
    else
        return reinterpret_cast<std::uintptr_t>(static_cast<const volatile void*>(pointer));
}

// ---- Tagged values ---------------------------------------------------------------------------

// json becomes {"Value": what object.to_json writes, "ID": object.type_name()}.
void write_tagged(const Serializable& object, Json::Value& json);
// The object reads itself in place from the "Value" member of json (null when json has none, or
// is not an object); "ID" is not consulted.
void read_tagged(Serializable& object, const Json::Value& json);

// ---- References ------------------------------------------------------------------------------

// Sets json to the pointer's identity and, the first time a pointee is met in this document,
// enters its tagged value into the table. The entry exists before the pointee writes its own
// members, so a pointee reached again through them (a child's link to its parent) is written once.
template <class T>
void write_pointer(const T* pointer, Json::Value& json);

// Sets pointer from an identity. null leaves it unchanged and 0 makes it null. An identity already
// read in this document gives the same object; otherwise the object is made from its table entry
// by the entry's "ID" through FactoryManager<Serializable> and reads itself from the entry's
// "Value". An "ID" that names no class gives null. An object that is not a T is released at once
// and gives null (a document cannot put an object of another class behind a typed pointer).
// Throws PointerReadError for an identity that is not in the table. Returns false when json was
// of the wrong kind (not an unsigned number) and the pointer was kept.
template <class T>
bool read_pointer(T*& pointer, const Json::Value& json);

// The owning form: null leaves the owner unchanged; otherwise the pointer is read into a new value,
// which the owner takes (releasing what it held). A pointee that another owner has already taken
// in this document is not taken twice: the owner is left as it was.
template <class T, class D>
bool read_owned_pointer(std::unique_ptr<T, D>& owner, const Json::Value& json);

// ---- Ownership while reading -------------------------------------------------------------------

// Records that an owner takes object (an object made by the current read). False when an owner has
// already taken it: the caller must not take it too. Objects not made by this read are never
// released by it, so claiming them always succeeds.
bool claim_pointee(const Serializable* object);
// Takes a claim back (an owner that gave the object up again without releasing it).
void unclaim_pointee(const Serializable* object);
// Every object the current read made that still lives, in the order they were made, and whether an
// owner took it.
const std::vector<Serializable*>& pointees_made_by_read();
bool pointee_claimed(const Serializable* object);

// Links of the current read that must form a tree (an object's children): records that parent lists
// child unless that closes a cycle (child is parent or lies above it) or child is already listed.
enum class TreeLink
{
    listed,
    cycle,
    listed_twice
};
TreeLink list_in_read_tree(const Serializable* parent, const Serializable* child);

// Notes a value of the wrong kind that a reader ignored (the member kept its value), under the key
// it was found at. The document read reports its notes once, when it ends.
void note_ignored_value(const std::string& key);
// Notes any other part of the document that was left out ("identity 77, which another owner
// already holds").
void note_read_problem(std::string text);

// ---- The table of one document ----------------------------------------------------------------

// Installs a fresh, empty table for one document and puts the previous one back when it ends.
class PointerTableScope
{
public:
    PointerTableScope();
    ~PointerTableScope();
    PointerTableScope(const PointerTableScope&) = delete;
    PointerTableScope& operator=(const PointerTableScope&) = delete;

    // Moves the table's entries into json as the table element, in ascending identity; nothing
    // written leaves json null. The table is empty afterwards.
    void write_table(Json::Value& json);
    // Reads the table element of a document. The entries refer into json, which must stay alive
    // and unchanged while the document is read. An element without an unsigned "Key" is skipped;
    // for an identity listed twice the first entry is used.
    void read_table(const Json::Value& json);

    // A failed read: reports "Error during pointer deserialization: " + detail + " in " + origin
    // and releases every object the read made that no owner took.
    void fail(const std::string& detail, const std::string& origin);
    // A finished read: reports the values of the wrong kind it ignored, if any.
    void finish(const std::string& origin);

    // What one document's read or write keeps (pointer_table.cpp).
    struct State;

private:
    std::unique_ptr<State> m_state;
    State* m_previous;
};

// ---- Definitions ------------------------------------------------------------------------------

namespace pointer_table_detail
{
// Where write_pointer enters a new pointee: the entry to fill, or null when the pointee is already
// in the table or lies deeper than the depth limit (then the reference is written as 0).
Json::Value* open_entry(std::uint64_t identity, bool& too_deep);
// Closes the entry opened by the last open_entry, also when writing it threw.
void close_entry();
struct EntryCloser
{
    ~EntryCloser() { close_entry(); }
};
// Resolves an identity while reading (see read_pointer); is_expected checks the class of a new or
// restored object, null accepts any.
Serializable* resolve(std::uint64_t identity, bool (*is_expected)(const Serializable*));
// Whether a document is being read (references can only be resolved then).
bool reading();
void report_reference_outside_document();
void note_owned_twice(const Serializable* object);

template <class T>
bool is_a(const Serializable* object)
{
    return dynamic_cast<const T*>(object) != nullptr;
}
} // namespace pointer_table_detail

template <class T>
void write_pointer(const T* pointer, Json::Value& json)
{
    static_assert(std::is_base_of_v<Serializable, T>, "references point at serializable objects");
    const std::uint64_t identity = pointer_identity(pointer);
    if (identity != 0)
    {
        bool too_deep = false;
        if (Json::Value* entry = pointer_table_detail::open_entry(identity, too_deep))
        {
            const pointer_table_detail::EntryCloser closer;
            write_tagged(*pointer, *entry);
        }
        if (too_deep)
        {
            json = Json::Value(Json::UInt64(0));
            return;
        }
    }
    json = Json::Value(Json::UInt64(identity));
}

template <class T>
bool read_pointer(T*& pointer, const Json::Value& json)
{
    static_assert(std::is_base_of_v<Serializable, T>, "references point at serializable objects");
    if (json.isNull())
        return true;
    if (!json.isUInt64())
        return false;
    const std::uint64_t identity = json.asUInt64();
    if (identity == 0)
    {
        pointer = nullptr;
        return true;
    }
    if (!pointer_table_detail::reading())
    {
        pointer_table_detail::report_reference_outside_document();
        return true;
    }
    bool (*check)(const Serializable*) = nullptr;
    if constexpr (!std::is_same_v<std::remove_cv_t<T>, Serializable>)
        check = &pointer_table_detail::is_a<T>;
    pointer = dynamic_cast<T*>(pointer_table_detail::resolve(identity, check));
    return true;
}

template <class T, class D>
bool read_owned_pointer(std::unique_ptr<T, D>& owner, const Json::Value& json)
{
    if (json.isNull())
        return true;
    T* read = nullptr;
    if (!read_pointer(read, json))
        return false;
    if (read == owner.get())
        return true;
    if (read != nullptr && !claim_pointee(read))
    {
        pointer_table_detail::note_owned_twice(read);
        return true;
    }
    owner.reset(read);
    return true;
}
