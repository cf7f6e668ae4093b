-- change the signed-in operator's password
-- expect: exec
update Users set U_Pass='new''pass' where U_Name='O''Brien'
GO
