/*
 * Runs parameterised SQL on a connection. setSql finds the colon parameters through parameterNames
 * and drops any prepared form. execute prepares the text through engineText when no form is held,
 * binds every named place from the parameters, and wraps a write in a Transaction. It returns the
 * changed-row count, then finalises the form unless prepared is set.
 */
#include "store/Statement.h"

#include "store/Connection.h"
#include "store/Error.h"
#include "store/Names.h"
#include "store/Query.h"
#include "store/SqliteValues.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <regex>

namespace store {

namespace {

bool isNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

} // namespace

// Quote characters skip to their closing one ('[' closes with ']'), and "--" skips to the line's
// end. ":name" takes letters, digits and underscores, and a name repeated in any case is listed
// once: "SET a = :HP WHERE b = :hp" gives only "HP".
std::vector<std::string> parameterNames(std::string_view sql)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (c == '\'' || c == '"' || c == '[' || c == '`') {
            const char close = c == '[' ? ']' : c;
            ++i;
            while (i < sql.size() && sql[i] != close)
                ++i;
            continue;
        }
        if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            while (i < sql.size() && sql[i] != '\n')
                ++i;
            continue;
        }
        // A colon followed by no name character is not a parameter.
        if (c == ':' && i + 1 < sql.size() && isNameChar(sql[i + 1])) {
            std::size_t end = i + 1;
            while (end < sql.size() && isNameChar(sql[end]))
                ++end;
            std::string name(sql.substr(i + 1, end - i - 1));
            if (std::none_of(names.begin(), names.end(),
                             [&](const std::string& n) { return sameName(n, name); }))
                names.push_back(std::move(name));
            // Set to the name's last character so that the loop's ++i resumes just after the name.
            i = end - 1;
        }
    }
    return names;
}

// "UPDATE Party SET Party.HP = 3, Party.Temp = 0 WHERE Party.Id = :id" becomes "UPDATE Party SET
// HP = 3, Temp = 0 WHERE Party.Id = :id". Only the span between SET and the first WHERE followed
// by a blank or parenthesis is rewritten, and a text that does not begin as an UPDATE is returned
// unchanged.
std::string engineText(std::string_view sql)
{
    // "UPDATE T SET T.a = ..., T.b = ... WHERE ...": the engine takes no table name before a
    // column it assigns, so the assignments lose theirs; everything else stays as written.
    static const std::regex update(R"(^\s*UPDATE\s+(\w+)\s+SET\s)", std::regex::icase);
    std::string text(sql);
    std::smatch head;
    if (!std::regex_search(text, head, update)) return text;
    const std::string table = head[1].str();
    const std::size_t setStart = static_cast<std::size_t>(head.length(0));
    static const std::regex where(R"(\sWHERE[\s(])", std::regex::icase);
    std::smatch tail;
    std::string rest = text.substr(setStart);
    const std::size_t setLength = std::regex_search(rest, tail, where)
                                      ? static_cast<std::size_t>(tail.position(0))
                                      : rest.size();
    const std::regex qualified("(^|[\\s,])" + table + "\\.(\\w+)(\\s*=)", std::regex::icase);
    const std::string assignments =
        std::regex_replace(rest.substr(0, setLength), qualified, "$1$2$3");
    return text.substr(0, setStart) + assignments + rest.substr(setLength);
}

void Statement::Parameter::setValue(Value value)
{
    // An undeclared parameter, or a null, keeps the value exactly as given.
    if (!declared_ || value.isNull()) {
        value_ = std::move(value);
        return;
    }
    switch (*declared_) {
    case ValueType::String:
        value_ = value.toString();
        break;
    case ValueType::Integer:
        value_ = value.toInteger();
        break;
    case ValueType::Boolean:
        value_ = value.toBoolean();
        break;
    // Other declared types keep the value unconverted.
    default:
        value_ = std::move(value);
    }
}

void Statement::Parameter::declare(ValueType type)
{
    declared_ = type;
    // Declaring converts the value already held to the new type at once.
    setValue(std::move(value_));
}

void Statement::Finalizer::operator()(sqlite3_stmt* s) const
{
    sqlite3_finalize(s);
}

Statement::Statement(Connection& connection, std::string componentName)
    : connection_(connection), name_(std::move(componentName))
{
}

Statement::~Statement() = default;

void Statement::setSql(std::string text)
{
    // Closing first means no form prepared from the old text is run again; the parameters, their
    // values and their declarations are rebuilt from the new text.
    close();
    sql_ = std::move(text);
    parameters_.clear();
    for (std::string& n : parameterNames(sql_))
        parameters_.push_back(Parameter(std::move(n)));
}

Statement::Parameter& Statement::paramByName(std::string_view parameterName)
{
    for (Parameter& p : parameters_)
        if (sameName(p.name(), parameterName)) return p;
    throw Error(formatMessage("Parameter '%s' not found", {parameterName}));
}

void Statement::close()
{
    stmt_.reset();
}

int Statement::execute()
{
    // Prepared only when no form is held, so a form kept across calls is reused.
    if (!stmt_) stmt_.reset(prepareStatement(connection_, engineText(sql_), prepared_));
    // A write is a transaction of its own, or a savepoint of the step it runs in: committed,
    // or nothing changed, by the time execute returns.
    std::optional<Transaction> transaction;
    int changes = 0;
    {
        Query query(connection_, stmt_.get());
        bindParameters(query.statement());
        // The check runs after binding, and only a statement the engine reports as writing gets a
        // Transaction.
        if (!sqlite3_stmt_readonly(query.statement())) transaction.emplace(connection_);
        query.run();
        // Read inside the block, right after the run and before the commit, so the count is this
        // statement's.
        changes = sqlite3_changes(connection_.handle());
    }
    if (transaction) transaction->commit();
    // Without prepared the form is released after every run, and the next execute prepares it
    // again.
    if (!prepared_) close();
    return changes;
}

// Loops over the engine's own places; name + 1 drops the prefix character before a
// case-insensitive match. An unnamed place, or a name with no matching parameter, is left unbound.
void Statement::bindParameters(sqlite3_stmt* stmt) const
{
    // Every place a parameter stands is bound, whatever the case it is written in there.
    for (int index = 1; index <= sqlite3_bind_parameter_count(stmt); ++index) {
        const char* name = sqlite3_bind_parameter_name(stmt, index);
        if (!name || !*name) continue;
        for (const Parameter& p : parameters_)
            if (sameName(p.name(), name + 1)) {
                bindValue(stmt, index, p.value());
                break;
            }
    }
}

} // namespace store
