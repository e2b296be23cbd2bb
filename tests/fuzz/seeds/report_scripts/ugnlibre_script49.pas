begin

end.
