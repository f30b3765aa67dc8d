#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace tarnwick {

// A row filter as the dialogs and rules write it, for example
//   P_ACTIVE = 'T' or P_ACTIVE = 'O'
//   (SALES_STORE='K01' or SALES_STORE='K02') and SALES_CloseDate>='03/01/2014'
// Comparisons =, <>, >=, <=, <, > of a column with a quoted text (inner quotes doubled) or a number,
// joined by "and" and "or" (any case; "and" binds first), with parentheses. The filter is turned
// into an SQL condition for the engine, so a date column compares as a date ("mm/dd/yyyy" texts)
// and a CHAR column ignores its trailing blanks. Nothing of the text reaches the SQL unchecked:
// columns must be columns of the dataset and values are quoted anew.
class Filter final
{
public:
    // Throws DatabaseError when the text does not follow the grammar. An empty text filters nothing.
    static Filter parse(const QString& text);

    Filter();
    ~Filter();
    Filter(Filter&&) noexcept;
    Filter& operator=(Filter&&) noexcept;

    bool isEmpty() const;
    // Column names as written in the text.
    QStringList columns() const;
    // The SQL condition; `column` turns a name of the text into the quoted column of the dataset
    // (or throws DatabaseError for an unknown one).
    QString toSql(const std::function<QString(const QString&)>& column) const;

    struct Node;

private:
    std::unique_ptr<Node> m_root;
};

} // namespace tarnwick
