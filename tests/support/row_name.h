// Parameterised tests named after their rows, so that a failing test says
// which row it ran: the last argument of INSTANTIATE_TEST_SUITE_P.
//
//   INSTANTIATE_TEST_SUITE_P(Rows, FailureRows, ::testing::ValuesIn(kRows), RowName());
//
// A row is a struct with a `name`, or a value whose type has a RowNameOf()
// of its own beside it (an enum of views, say). Names hold letters, digits
// and '_' only, as test names must.
//
// gtest prints a row it cannot stream as raw bytes in "where GetParam() =";
// PrintTo prints the row's name there instead. Argument-dependent lookup
// searches only the row's own namespace, an unnamed one in a test file, so
// each file that names rows says `using tv::test::PrintTo;` inside it (the
// shared case tables' namespace says so below).
#pragma once

#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace tv::test {

struct RowName {
  template <typename Row>
  std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
    if constexpr (requires { info.param.name; }) {
      return std::string(info.param.name);
    } else {
      return std::string(RowNameOf(info.param));
    }
  }
};

template <typename Row>
concept HasName = requires(const Row& row) {
  row.name;
};

template <typename Row>
concept HasRowNameOf = requires(const Row& row) {
  RowNameOf(row);
};

template <typename Row>
requires HasName<Row> || HasRowNameOf<Row>
void PrintTo(const Row& row, std::ostream* os) {
  if constexpr (HasName<Row>) {
    *os << row.name;
  } else {
    *os << RowNameOf(row);
  }
}

}  // namespace tv::test

// The case tables shared with the Wine runners keep their rows here.
namespace tv::cases {
using tv::test::PrintTo;
}  // namespace tv::cases
