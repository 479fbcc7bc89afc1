// Pointer-aware JSON documents: an object graph (an archetype's object tree, a scene, a behaviour
// tree) as one JSON array [root, table], in which every object reached through a pointer is stored
// once in the table, and which reads back with every pointer re-linked to the new objects.
//
// Writing never fails (a chain of references deeper than pointer_depth_limit is cut there, with a
// report). Reading is all or nothing: a document whose table lacks an identity it
// uses, or whose references chain deeper than pointer_depth_limit, is reported with report_error
// ("Error during pointer deserialization: ..."), every object the read had made is released once,
// and the target keeps the value it had; the reader returns false. Values of the wrong kind that
// were skipped are reported once, with report_warning, when a read ends.
#pragma once

#include "engine/serialization/json_values.h"
#include "engine/serialization/pointer_table.h"

#include <json/value.h>

#include <string>
#include <utility>
#include <vector>

// ---- Writing ---------------------------------------------------------------------------------

// A new document: write_root(element 0) runs with a fresh table, which becomes element 1. For the
// root forms of other documents (a level's tagged scene).
template <class WriteRoot>
Json::Value write_pointer_document_with(WriteRoot&& write_root)
{
    Json::Value document(Json::arrayValue);
    PointerTableScope scope;
    write_root(document[0]);
    scope.write_table(document[1]);
    return document;
}

// The document of a root in its member form: a pointer (owning or not), a vector of pointers, a
// vector of booleans. A null pointer gives [0, null].
template <class Root>
Json::Value write_pointer_document(const Root& root)
{
    return write_pointer_document_with([&](Json::Value& element) { write_member(root, element); });
}

// ---- Reading ---------------------------------------------------------------------------------

namespace pointer_document_detail
{
template <class T>
inline constexpr bool is_vector = false;
template <class T, class A>
inline constexpr bool is_vector<std::vector<T, A>> = true;

// Whether element holds a root of that form: an array for a vector, an identity otherwise.
template <class Root>
bool is_root_form(const Json::Value& element)
{
    if constexpr (is_vector<Root>)
        return element.isArray();
    else
        return element.isUInt64();
}
} // namespace pointer_document_detail

// Reads element 1 of document as the table and runs read_root(element 0). A document that is not an
// array reads as null. origin names the document in reports ("archetype enemy.arch"). Returns
// false, after the report and the release, when the read failed; read_root's own target must then
// be left as it was (read into a local value and commit it at the end).
template <class ReadRoot>
bool read_pointer_document_with(const Json::Value& document, const std::string& origin, ReadRoot&& read_root)
{
    PointerTableScope scope;
    try
    {
        scope.read_table(json_element(document, 1));
        if (!document.isNull() && !document.isArray())
            note_read_problem("the document, which is not an array");
        read_root(json_element(document, 0));
    }
    catch (const PointerReadError& error)
    {
        scope.fail(error.detail(), origin);
        return false;
    }
    catch (const Json::Exception& error)
    {
        scope.fail(error.what(), origin);
        return false;
    }
    scope.finish(origin);
    return true;
}

// Reads a root in its member form: a non-owning pointer (which the caller's graph then owns), an
// owning pointer, a vector of owning pointers, a vector of booleans. A root element that is null or
// of another kind (not an identity, not an array) leaves the root unchanged; an owning root takes
// the new pointee and releases the previous one.
template <class Root>
bool read_pointer_document(Root& root, const Json::Value& document, const std::string& origin)
{
    Root read{};
    bool present = false;
    const bool ok = read_pointer_document_with(document, origin,
                                               [&](const Json::Value& element)
                                               {
                                                   present =
                                                       pointer_document_detail::is_root_form<Root>(element);
                                                   if (!present)
                                                   {
                                                       if (!element.isNull())
                                                           note_ignored_value("root");
                                                       return;
                                                   }
                                                   if (!read_member(read, element))
                                                       note_ignored_value("root");
                                               });
    if (ok && present)
        root = std::move(read);
    return ok;
}
