#ifndef TESTING_TEST_TEMPORARY_FILE_H_
#define TESTING_TEST_TEMPORARY_FILE_H_

#include <cstdio>

namespace tilborn_testing {

// std::tmpfile for tests: a new temporary file opened for update, this program's alone,
// removed when closed; null when none could be made, which is then said on standard error.
std::FILE* OpenTemporaryFile();

}  // namespace tilborn_testing

#endif  // TESTING_TEST_TEMPORARY_FILE_H_
