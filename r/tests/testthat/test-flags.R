# as.data.frame() has NA exactly where torvel-check's flags say that a cell holds no
# concentration: two ways to the same answer, the run's walk of each channel and the check's
# account of the table.

# The flags' first codes of a cell that holds a computed concentration.
computed_codes <- c("computed", "zero", "no-calibration")

test_that("NA cells are the cells that the flags give no concentration", {
  compared <- 0L
  for (seed in 1:160) {
    data <- data_set(seed)
    r <- run(data$results, data$calibration, check = FALSE)
    if (r$status != 0L) next
    frame <- as.data.frame(r)
    flags <- check(data$results, data$calibration)$flags
    expect_identical(frame$seconds, flags$seconds, label = paste("seed", seed))
    expect_identical(ncol(frame) - 2L, ncol(flags) - 1L)
    for (column in seq_len(ncol(flags) - 1L)) {
      first <- sub(",.*", "", flags[[column + 1L]])
      values <- frame[[column + 2L]]
      expect_identical(is.na(values), !(first %in% computed_codes),
                       label = paste("seed", seed, "channel", column))
      compared <- compared + sum(is.na(values))
    }
    # A cell without a concentration shows 0 in the table.
    shown <- matrix(r$values, ncol = length(r$names), byrow = TRUE)
    expect_true(all(shown[is.na(as.matrix(frame[, -(1:2), drop = FALSE]))] == 0))
  }
  expect_gt(compared, 500)
})
