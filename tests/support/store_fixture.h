#pragma once

#include <gtest/gtest.h>

#include "common/json.h"
#include "database/database.h"
#include "store/session.h"
#include "support/temp_dir.h"

namespace kerovane::test {

// A fresh database file with the current schema, opened as the application
// opens it.
class StoreTest : public ::testing::Test {
protected:
    StoreTest() : m_session(m_dir / "bulletin_scolaire.sqlite") { }

    db::Database& db() { return m_session.openDatabase(); }
    store::Session& session() { return m_session; }
    const TempDir& dir() const { return m_dir; }

    Json rows(const std::string& sql, const Json& values = Json::array()) { return db().select(sql, values); }
    Json firstRow(const std::string& sql, const Json& values = Json::array())
    {
        return db::selectFirstRow(db(), sql, values);
    }

private:
    TempDir m_dir;
    store::Session m_session;
};

}  // namespace kerovane::test
