# A run-time error is a condition of class torvel_run_error, with the error's number, message
# and the console's bytes; with check = FALSE the run returns its result, status 1.

zero_reference <- function(sample) {
  charToRaw(paste0("CO2\r\nline two\r\n",
                   "0,0,1,0,0,0,0,0,0,1,10,1,0,0,20,1000\r\n",
                   "0,0,1,0,0,0,0,", sample, ",0,2,20,1,0,0,20,1000\r\n",
                   "0,0,1,0,0,0,0,0,0,1,30,1,0,0,20,1000\r\n"))
}

# results, calibration (a string is a name in a directory that holds res.dat and cal.dat),
# the error's number and message.
error_cases <- list(
  list("missing.dat", "cal.dat", 53L, "File not found"),
  list("res.dat", "missing.dat", 53L, "File not found"),
  list("a+b.dat", "cal.dat", 64L, "Bad file name"),
  list(charToRaw("CO2"), charToRaw("CO2 400\r\n"), 62L, "Input past end of file"),
  list(charToRaw("CO2\r\nx\r\n7,1,7,3,0,1,2,5,0,2,0,1,0,0,20,1000\r\n"), charToRaw(""), 9L,
       "Subscript out of range"),  # channel 7
  list(charToRaw("A;B;C;D;E;F;G\r\nx\r\n"), charToRaw(""), 9L, "Subscript out of range"),
  list(zero_reference("5"), charToRaw("CO2 400\r\n"), 11L, "Division by zero"),
  list(zero_reference("0"), charToRaw("CO2 400\r\n"), 6L, "Overflow"),  # 0 / 0
  list(charToRaw("CO2\r\nx\r\n"), charToRaw("CO2 1E39\r\n"), 6L, "Overflow")
)

in_directory <- function(code) {
  directory <- tempfile("errors")
  dir.create(directory)
  writeBin(charToRaw("CO2\r\nx\r\n"), file.path(directory, "res.dat"))
  writeBin(charToRaw("CO2 400\r\n"), file.path(directory, "cal.dat"))
  old <- setwd(directory)
  on.exit({ setwd(old); unlink(directory, recursive = TRUE) })
  code(directory)
}

test_that("each run-time error is a torvel_run_error with its number, message and console", {
  for (case in error_cases) {
    label <- paste("error", case[[3]])
    in_directory(function(directory) {
      error <- tryCatch(run(case[[1]], case[[2]]), torvel_run_error = identity)
      expect_s3_class(error, c("torvel_run_error", "error", "condition"))
      expect_identical(error$number, case[[3]], label = label)
      expect_identical(error$message, case[[4]], label = label)
      expect_identical(conditionMessage(error), case[[4]])
      expect_match(rawToChar(error$console),
                   paste0("^\r\n", case[[4]], " in module TORVEL   at address ",
                          "[0-9A-F]{4}:[0-9A-F]{4}\r\n"), label = label)
      expect_identical(paste0("\r\n", error$report, "\r\n"), rawToChar(error$console))

      r <- run(case[[1]], case[[2]], check = FALSE)
      expect_identical(list(r$status, r$error_number, r$error_message, r$console, r$table,
                            r$columns),
                       list(1L, case[[3]], case[[4]], error$console, raw(), character()),
                       label = label)
      expect_identical(dim(as.data.frame(r)), c(0L, 2L))
    })
  }
})

test_that("each run-time error's console is the binary's", {
  binary <- native_binary()
  for (case in error_cases) {
    in_directory(function(directory) {
      if (is.raw(case[[1]])) {
        writeBin(case[[1]], "r.dat")
        writeBin(case[[2]], "c.dat")
        expected <- native_run(binary, "r.dat", "c.dat", directory)
      } else {
        expected <- native_run(binary, case[[1]], case[[2]], directory)
      }
      expected$console <- masked(expected$console)
      expect_identical(outcome(run(case[[1]], case[[2]], check = FALSE)), expected,
                       label = paste("error", case[[3]]))
    })
  }
})
