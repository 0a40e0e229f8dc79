#!/usr/bin/perl
# An independent model of the conversion with no options, /E (--strip), /H (--high)
# or both:
# reads IN by the line rules and writes what the program must write to OUT.
# Exit 0 when the whole input converts, 3 when a line passes 32,767 bytes (OUT then
# holds the lines before it), 2 on a usage or file problem.
#
# Rules: the data ends at the first byte 26; CR ends a line unless it directly follows
# an LF of the line; a CR LF pair is one line end; NUL is skipped but still separates
# its neighbours; any byte left after a line end (NULs included) starts another line.
# With /H a byte 141 is read as CR (after an LF of the line it is data) and 138 as
# CR LF (after an LF, a CR LF of data), except right after a CR or 141 that ends a
# line, where it is that return's LF (a page break); without /H both are text. Then /H clears bit 7
# of every byte; then trailing spaces go (every byte up to 32 with /E).
use strict;
use warnings;

my $strip = 0;
my $high = 0;
while (@ARGV && $ARGV[0] =~ /^--(strip|high)$/) {
  $strip = 1 if $1 eq 'strip';
  $high = 1 if $1 eq 'high';
  shift @ARGV;
}
die "usage: reference_convert.pl [--strip] [--high] IN OUT\n" unless @ARGV == 2;
my ($inName, $outName) = @ARGV;

open(my $in, '<:raw', $inName) or do { print STDERR "$inName: $!\n"; exit 2 };
my $data = do { local $/; <$in> };
close $in;
$data = '' unless defined $data;
my $sub = index($data, "\x1a");
$data = substr($data, 0, $sub) if $sub >= 0;

open(my $out, '>:raw', $outName) or do { print STDERR "$outName: $!\n"; exit 2 };
my $limit = 32767;
my $pos = 0;
my $end = length $data;
while ($pos < $end) {
  my $line = '';
  my $afterLf = 0;
  while ($pos < $end) {
    my $c = substr($data, $pos++, 1);
    my $cr = $c eq "\r" || ($high && $c eq "\x8d");
    if ($cr && !$afterLf) {
      my $next = $pos < $end ? substr($data, $pos, 1) : '';
      $pos++ if $next eq "\n" || ($high && $next eq "\x8a");
      last;
    }
    if ($high && $c eq "\x8a") {
      last unless $afterLf;
      $line .= "\r\n";
      next;
    }
    if ($c eq "\0") {
      $afterLf = 0;
      next;
    }
    $line .= $c;
    $afterLf = $c eq "\n";
  }
  if (length $line > $limit) { close $out; exit 3 }
  $line =~ tr/\x80-\xff/\x00-\x7f/ if $high;
  if ($strip) {
    $line =~ s/[\x00-\x20]+\z//;
  } else {
    $line =~ s/ +\z//;
  }
  print $out $line, "\r\n";
}
close $out or exit 2;
exit 0;
