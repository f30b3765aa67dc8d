/*
 * Parameterised tests for two builders of quoted SQL lists. AddedStoreList gives
 * "('station','added',…)" only when the status's first character is '3', and an empty string
 * otherwise. SelectedPriceLevelList gives 'ERR' followed by the quoted items of a comma-separated
 * table. Both double embedded single quotes.
 */
#include "registry/SendOutLists.h"

#include <gtest/gtest.h>

using namespace tarnwick;

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

// One case: the station status text, the added store codes, and the expected list text.
struct AddedStoreCase
{
    const char* status;
    QStringList added;
    const char* expected;
};

class AddedStoreListTest : public ::testing::TestWithParam<AddedStoreCase>
{
};

TEST_P(AddedStoreListTest, listsTheStationAndItsStoresForAnInformationCenter)
{
    const AddedStoreCase& c = GetParam();
    EXPECT_EQ(AddedStoreList(s("S001"), s(c.status), c.added), s(c.expected));
}

// "3" alone still counts because only the first character is read; a leading space or an empty
// status yields nothing, and "O'B" comes out as 'O''B'.
INSTANTIATE_TEST_SUITE_P(
    Stations, AddedStoreListTest,
    ::testing::Values(
        AddedStoreCase{"30000000000000000000", {s("S007"), s("S009")}, "('S001','S007','S009')"},
        AddedStoreCase{"3", {}, "('S001')"},
        AddedStoreCase{"39999999999999999999", {s("O'B")}, "('S001','O''B')"},
        AddedStoreCase{"00000000000000000000", {s("S007")}, ""}, // a remote store takes added stores, but the
                                                                 // send-out lists them only for type 3
        AddedStoreCase{"23000000000000000000", {s("S007")}, ""}, AddedStoreCase{"", {s("S007")}, ""},
        AddedStoreCase{" 3", {s("S007")}, ""}));

struct PriceLevelCase
{
    const char* table;
    const char* expected;
};

class SelectedPriceLevelListTest : public ::testing::TestWithParam<PriceLevelCase>
{
};

TEST_P(SelectedPriceLevelListTest, quotesTheTypedItemsAfterErr)
{
    const PriceLevelCase& c = GetParam();
    EXPECT_EQ(SelectedPriceLevelList(s(c.table)), s(c.expected));
}

// Items that are empty or only spaces are dropped, while other items keep their spaces (' EM').
// Only the first ten positions count: the twelve letters stop at J, and K in position eleven is
// lost. The injection case shows that every quote is doubled, so the text stays one literal.
INSTANTIATE_TEST_SUITE_P(
    Lists, SelectedPriceLevelListTest,
    ::testing::Values(PriceLevelCase{"", "'ERR'"}, PriceLevelCase{"NORM,EM", "'ERR','NORM','EM'"},
                      PriceLevelCase{"NORM, EM,,DEAL", "'ERR','NORM',' EM','DEAL'"},
                      PriceLevelCase{"NORM,", "'ERR','NORM'"}, PriceLevelCase{" , ,C", "'ERR','C'"},
                      PriceLevelCase{"A,B,C,D,E,F,G,H,I,J,K,L",
                                     "'ERR','A','B','C','D','E','F','G','H','I','J'"},
                      PriceLevelCase{",,,,,,,,,,K", "'ERR'"}, // only the first ten items are looked at
                      PriceLevelCase{"O'X,EM", "'ERR','O''X','EM'"},
                      PriceLevelCase{"NORM') or ('1'='1", "'ERR','NORM'') or (''1''=''1'"}));
