#ifndef TESTING_TEST_TEMPORARY_FILE_H_
#define TESTING_TEST_TEMPORARY_FILE_H_

#include <cstdio>

namespace tilborn_testing {

// std::tmpfile for tests: a temporary file opened for update, removed when closed; null
// only once several tries have failed, which is then said on standard error.
std::FILE* OpenTemporaryFile();

}  // namespace tilborn_testing

#endif  // TESTING_TEST_TEMPORARY_FILE_H_
