# TORVEL from R: whole runs and torvel-check in-process, on the library's own calls.

# The grades of torvel-check's findings, from the least to the most that matters; the native half
# takes a grade as its index from 0.
.grades <- c("note", "warning", "error")

# (is it a name, its bytes): a raw vector is the file's contents, one string its name by
# TORVEL's rules, handed to the system in the native encoding.
.input <- function(value, what) {
  if (is.raw(value)) return(list(FALSE, value))
  if (is.character(value) && length(value) == 1L && !is.na(value))
    return(list(TRUE, charToRaw(enc2native(value))))
  stop(sprintf("%s must be a raw vector (the file's contents) or one string (its name by TORVEL's rules)",
               what), call. = FALSE)
}

.refused <- function(native, call) {
  if (is.null(native$refused)) return(invisible())
  stop(structure(class = c("torvel_input_error", "error", "condition"),
                 list(message = native$refused, call = call)))
}

# The channels' columns of a data frame: each name once, and none of them a column of its own.
.frame_names <- function(names, taken = c("seconds", "reference_day")) {
  columns <- character(length(names))
  for (number in seq_along(names)) {
    base <- names[[number]]
    if (!nzchar(base)) base <- paste("channel", number)
    name <- base
    count <- 1L
    while (name %in% taken) {
      count <- count + 1L
      name <- paste0(base, "_", count)
    }
    taken <- c(taken, name)
    columns[number] <- name
  }
  columns
}

run <- function(results, calibration, check = TRUE) {
  if (!is.logical(check) || length(check) != 1L || is.na(check))
    stop("check must be TRUE or FALSE", call. = FALSE)
  r <- .input(results, "results")
  c <- .input(calibration, "calibration")
  native <- .run_native(r[[1]], r[[2]], c[[1]], c[[2]])
  .refused(native, sys.call())
  if (check && native$status != 0L) {
    stop(structure(class = c("torvel_run_error", "error", "condition"),
                   list(message = native$error_message, call = sys.call(),
                        number = native$error_number, console = native$console,
                        report = native$error_report)))
  }
  columns <- if (length(native$table)) {
    c("realtimeTSECS", paste0("realtime", native$names))
  } else character()
  structure(class = "torvel_run",
            list(status = native$status, console = native$console, table = native$table,
                 columns = columns,
                 error_number = native$error_number, error_message = native$error_message,
                 error_report = native$error_report, reference_day = native$reference_day,
                 names = native$names, times = native$times, values = native$values,
                 held = as.logical(native$held)))
}

as.data.frame.torvel_run <- function(x, row.names = NULL, optional = FALSE, ...) {
  width <- length(x$names)
  count <- length(x$times)
  values <- x$values
  values[!x$held] <- NA_real_
  cells <- matrix(values, nrow = count, ncol = width, byrow = TRUE)
  frame <- data.frame(seconds = x$times, reference_day = rep(x$reference_day, count))
  for (column in seq_len(width)) frame[[.frame_names(x$names)[column]]] <- cells[, column]
  if (!is.null(row.names)) row.names(frame) <- row.names
  frame
}

print.torvel_run <- function(x, ...) {
  if (x$error_number != 0L) {
    cat(sprintf("<torvel run: status %d, run-time error %d %s>\n", x$status, x$error_number,
                x$error_message))
  } else {
    channels <- paste(x$names, collapse = ", ")
    cat(sprintf("<torvel run: status %d, %d rows of %s>\n", x$status, length(x$times),
                if (nzchar(channels)) channels else "no channel"))
  }
  invisible(x)
}

check <- function(results, calibration, fail_on = "warning", tolerances = list(),
                  ignore = character()) {
  if (!is.character(fail_on) || length(fail_on) != 1L || !(fail_on %in% .grades))
    stop("fail_on must be one of note, warning, error", call. = FALSE)
  values <- unlist(tolerances, use.names = TRUE)
  if (length(tolerances) > 0L &&
      (!is.numeric(values) || is.null(names(values)) || any(!nzchar(names(values)))))
    stop("tolerances must be numbers named as --set names them", call. = FALSE)
  if (!is.character(ignore))
    stop("ignore takes finding codes as strings", call. = FALSE)
  r <- .input(results, "results")
  c <- .input(calibration, "calibration")
  # The check's settings, a member each, as the native half takes them.
  # A tolerance goes as the text of its number, which reads back as the same double.
  settings <- list(fail_on = match(fail_on, .grades) - 1L,
                   tolerances = stats::setNames(sprintf("%.17g", as.numeric(values)),
                                                names(values)),
                   ignore = ignore)
  native <- .check_native(r[[1]], r[[2]], c[[1]], c[[2]], settings)
  .refused(native, sys.call())
  f <- native$findings
  findings <- data.frame(grade = factor(f$grade, levels = .grades), code = f$code,
                         file = f$file, line = f$line, record = f$record, text = f$text,
                         place = f$place, stringsAsFactors = FALSE)
  findings$channels <- f$channels
  findings$rows <- f$rows
  findings$torvel_report <- ifelse(nzchar(f$torvel_report), f$torvel_report, NA_character_)
  flags <- data.frame(seconds = numeric())
  if (!is.null(native$flags)) {
    flags <- data.frame(seconds = native$flags$times)
    columns <- .frame_names(native$flags$names, "seconds")
    for (column in seq_along(columns)) flags[[columns[column]]] <- native$flags$cells[[column]]
  }
  structure(class = "torvel_check",
            list(status = native$status, status_text = native$status_text,
                 torvel_status = native$torvel_status, fail_on = fail_on,
                 findings = findings, flags = flags, document = native$document))
}

print.torvel_check <- function(x, ...) {
  codes <- paste(x$findings$code, collapse = ", ")
  cat(sprintf("<torvel check: status %d (%s): %s>\n", x$status, x$status_text,
              if (nzchar(codes)) codes else "no findings"))
  invisible(x)
}
