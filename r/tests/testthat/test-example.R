# The example data set, whose table examples/expected-table.txt was derived independently of the
# tool; the package carries both in extdata.

extdata <- system.file("extdata", package = "torvel")
expected <- read_bytes(file.path(extdata, "expected-table.txt"))

# The expected table's cells, read here on their own.
expected_cells <- function() {
  lines <- strsplit(rawToChar(expected), "\r\n", fixed = TRUE)[[1]]
  cells <- strsplit(lines[-1], "\t", fixed = TRUE)
  list(header = strsplit(lines[1], "\t", fixed = TRUE)[[1]],
       numbers = t(vapply(cells, as.numeric, numeric(3))))
}

test_that("the example gives the expected table by names and by raw vectors", {
  old <- setwd(extdata)
  on.exit(setwd(old))
  by_name <- run("results.dat", "calconc.dat")
  by_other_spelling <- run("RESULTS.DAT", "./CalConc.dat")
  by_raw <- run(read_bytes("results.dat"), read_bytes("calconc.dat"))
  for (r in list(by_name, by_other_spelling, by_raw)) {
    expect_identical(r$status, 0L)
    expect_identical(r$console, raw())
    expect_identical(r$table, expected)
    expect_identical(r$columns, expected_cells()$header)
    expect_identical(r$error_number, 0L)
  }
})

test_that("the example's data frame holds the table's numbers, NA where the table shows 0", {
  cells <- expected_cells()$numbers
  frame <- as.data.frame(run(file.path(extdata, "results.dat"), file.path(extdata, "calconc.dat")))
  expect_identical(names(frame), c("seconds", "reference_day", "CO2", "CH4"))
  expect_identical(frame$seconds, cells[, 1])
  # Every record of the example has day 123, the day of its first record.
  expect_identical(frame$reference_day, rep(123L, nrow(cells)))
  shown <- cells[, 2:3]
  # No concentration of the example is 0, so its zeros are exactly its cells without one.
  expect_identical(is.na(as.matrix(frame[, c("CO2", "CH4")])), unname(shown == 0),
                   ignore_attr = TRUE)
  expect_identical(unname(as.matrix(frame[, 3:4]))[shown != 0], shown[shown != 0])
  expect_identical(mean(frame$CO2, na.rm = TRUE), mean(shown[shown[, 1] != 0, 1]))
})
