#include "common/json_reader.h"

#include <string>
#include <utility>
#include <vector>

namespace kerovane {

namespace {

// Builds the document from the parser's events with an explicit stack of the
// open arrays and objects, and stops the parse at the depth limit. The parser
// itself does not recurse.
class BoundedBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    explicit BoundedBuilder(Json& root) : m_root(root) { }

    bool null() { return place(nullptr) != nullptr; }
    bool boolean(bool value) { return place(value) != nullptr; }
    bool number_integer(number_integer_t value) { return place(value) != nullptr; }
    bool number_unsigned(number_unsigned_t value) { return place(value) != nullptr; }
    bool number_float(number_float_t value, const string_t&) { return place(value) != nullptr; }
    bool string(string_t& value) { return place(std::move(value)) != nullptr; }
    bool binary(binary_t& value)
    {
        return place(Json::binary(std::move(static_cast<binary_t::container_type&>(value)))) != nullptr;
    }

    bool start_object(std::size_t) { return open(Json::value_t::object); }
    bool start_array(std::size_t) { return open(Json::value_t::array); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(string_t& name)
    {
        // A repeated key keeps its first place and takes the later value, as
        // the library's own parser does.
        m_member = &(*m_open.back())[name];
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const Json::exception&) { return false; }

    bool tooDeep() const { return m_tooDeep; }

private:
    // Puts a value where the parser is: the root, the next element of the
    // open array, or the member whose key came last.
    template <typename Value> Json* place(Value&& value)
    {
        if (m_open.empty()) {
            m_root = Json(std::forward<Value>(value));
            return &m_root;
        }
        Json& container = *m_open.back();
        if (container.is_array()) {
            auto& elements = container.get_ref<Json::array_t&>();
            elements.emplace_back(std::forward<Value>(value));
            return &elements.back();
        }
        *m_member = Json(std::forward<Value>(value));
        return m_member;
    }

    bool open(Json::value_t type)
    {
        if (m_open.size() >= kMaxJsonDepth) {
            m_tooDeep = true;
            return false;
        }
        // An open container is the last thing placed in its parent, and its
        // parent takes nothing new until it closes: the pointer stays valid.
        m_open.push_back(place(type));
        return true;
    }

    bool close()
    {
        m_open.pop_back();
        return true;
    }

    Json& m_root;
    std::vector<Json*> m_open;
    Json* m_member = nullptr;
    bool m_tooDeep = false;
};

template <typename Input> JsonReadResult readWith(Input&& input)
{
    JsonReadResult result;
    BoundedBuilder builder(result.value);
    bool ok = false;
    try {
        ok = Json::sax_parse(std::forward<Input>(input), &builder);
    } catch (const Json::exception&) {
        ok = false;
    }
    if (ok) {
        result.status = JsonReadStatus::Ok;
        return result;
    }
    result.status = builder.tooDeep() ? JsonReadStatus::TooDeep : JsonReadStatus::Invalid;
    result.value = nullptr;
    return result;
}

}  // namespace

JsonReadResult readJson(std::string_view text)
{
    return readWith(text);
}

JsonReadResult readJson(std::istream& in)
{
    return readWith(in);
}

}  // namespace kerovane
