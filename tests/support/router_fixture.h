#pragma once

#include <string>

#include "actions/router.h"
#include "support/failure_message.h"
#include "support/store_fixture.h"

namespace kerovane::test {

// A fresh database reached the way the interface reaches it: through
// dispatchAction.
class RouterTest : public StoreTest {
protected:
    Json call(const std::string& method, const std::string& path, const Json& body = nullptr)
    {
        return actions::dispatchAction(session(), {path, method, body});
    }

    // The message of the request's failure, or "(no failure)".
    std::string failure(const std::string& method, const std::string& path, const Json& body = nullptr)
    {
        return messageOf([&] { call(method, path, body); });
    }

    long long count(const std::string& table)
    {
        return firstRow("SELECT COUNT(*) AS n FROM " + table)["n"].get<long long>();
    }

    // Ids of a small working set in the active year: one class, two pupils
    // enrolled in it, one subject.
    struct Ids {
        long long classId, firstStudent, secondStudent, subject;
    };
    Ids addClassWithStudents()
    {
        Ids ids{};
        ids.classId = call("POST", "/classes", {{"name", "6e A"}})["id"];
        ids.firstStudent =
            call("POST", "/students", {{"first_name", "Aina"}, {"last_name", "Rabe"}, {"class_id", ids.classId}})["id"];
        ids.secondStudent = call("POST", "/students",
                                 {{"first_name", "Bako"}, {"last_name", "Rakoto"}, {"class_id", ids.classId}})["id"];
        ids.subject = call("POST", "/subjects", {{"class_id", ids.classId}, {"name", "Maths"}})["id"];
        return ids;
    }
};

}  // namespace kerovane::test
